/*
 * Draws one tappable row of an alert sheet: build picks the text colour from the palette and the
 * style, adds a bottom border on request and makes the whole area respond to taps.
 */
#include "module/widgets/alert_sheet/alert_sheet_item.hpp"

#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

std::string toString(AlertSheetItemStyle style) {
  switch (style) {
    case AlertSheetItemStyle::destructive:
      break;
  }
  return "AlertSheetItemStyle.destructive";
}

ui::WidgetPtr AlertSheetItem::build(ui::BuildContext& context) const {
  const NMBColors& colors = NMBColors::current(context);
  // The theme is recognised by address, not by comparing colours. This relies on current returning
  // a reference to the very object that dark returns; a copy of the palette would count as light.
  const bool dark = &colors == &NMBColors::dark();
  // Remains in use only for a style value that matches no case below.
  ui::Color color = colors.neutral1;
  switch (style) {
    case AlertSheetItemStyle::destructive:
      color = dark ? colors.red : colors.redDeep;
      break;
  }
  // Left empty without a divider, so the container then gets no decoration.
  std::optional<ui::BoxDecoration> decoration;
  if (showDivider) {
    decoration = ui::BoxDecoration{
        .border = ui::Border{.bottom = ui::BorderSide{.color = colors.separator,
                                                      .width = Utils::separatorThickness(context)}},
    };
  }
  return ui::make<ui::GestureDetector>({
      .onTap = onTap,
      .behavior = ui::HitTestBehavior::opaque,
      .child = ui::make<ui::Container>({
          .alignment = ui::Alignment::center(),
          .decoration = decoration,
          .width = ui::MediaQuery::sizeOf(context).width,
          .height = kHeight,
          .child = ui::make<ui::Text>(title, {.style = NMBTextStyles::p3(color)}),
      }),
  });
}

}  // namespace app
