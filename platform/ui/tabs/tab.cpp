/*
 * Lays out a tab's label and icon in a box of fixed height, with child taking precedence over text
 * and the icon placed above the label.
 */
#include "platform/ui/tabs/tab.hpp"

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {

// An explicit height wins. An icon with a child counts as both, giving 72; a tab with nothing set
// still gets 46.
double Tab::effectiveHeight() const {
  if (height) return *height;
  return (icon && (text || child)) ? kTextAndIconTabHeight : kTabHeight;
}

WidgetPtr Tab::build(BuildContext&) const {
  WidgetPtr label = child;
  if (!label && text)
    label = make<Text>(*text, TextArgs{.softWrap = false, .overflow = TextOverflow::fade});
  WidgetPtr content = label;
  if (icon && label) {
    content = make<Column>(
        {.mainAxisAlignment = MainAxisAlignment::center,
         .mainAxisSize = MainAxisSize::min,
         .children = {make<Padding>({.padding = EdgeInsets::only({.bottom = 10}), .child = icon}),
                      label}});
  } else if (icon) {
    content = icon;
  }
  // The width factor of 1 keeps the tab as wide as its content instead of taking all the width
  // offered.
  return make<SizedBox>({.height = effectiveHeight(),
                         .child = make<Center>(CenterArgs{.widthFactor = 1.0, .child = content})});
}

}  // namespace ui
