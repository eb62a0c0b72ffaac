/*
 * Collects the parts that are present into a child list when the widget is constructed, and passes
 * the other settings on to a RenderNavigationToolbar. Creation and update both go through
 * layout(), so they hand over the same set of values.
 */
#include "platform/ui/widgets/navigation_toolbar.hpp"

#include "platform/ui/widgets/basic.hpp"

namespace ui {

NavigationToolbar::NavigationToolbar(NavigationToolbarArgs args) : WidgetWith(std::move(args)) {
  // Keyed by their part, so that a part that comes or goes leaves the others' state alone.
  auto part = [this](const char* name, const WidgetPtr& child) {
    // An absent part adds no entry: with only middle and trailing set, children_ has two, and the
    // has flags in layout() tell which ones they are.
    if (child) children_.push_back(make<KeyedSubtree>({.key = valueKey(name), .child = child}));
  };
  // These names are the widget's own members; args has already been moved from.
  part("NavigationToolbar.leading", leading);
  part("NavigationToolbar.middle", middle);
  part("NavigationToolbar.trailing", trailing);
}

NavigationToolbarLayout NavigationToolbar::layout() const {
  return {.hasLeading = leading != nullptr,
          .hasMiddle = middle != nullptr,
          .hasTrailing = trailing != nullptr,
          .centerMiddle = centerMiddle,
          .middleSpacing = middleSpacing,
          .leadingInset = leadingInset,
          .trailingInset = trailingInset};
}

std::unique_ptr<RenderObject> NavigationToolbar::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderNavigationToolbar>(layout());
}

void NavigationToolbar::updateRenderObject(BuildContext&, RenderObject& r) const {
  static_cast<RenderNavigationToolbar&>(r).set(layout());
}

}  // namespace ui
