/*
 * Builds a fixed-width button as a single row: optionally a beans icon, the price and a thin bar,
 * then the label in the space that remains. The price is limited in width so that a long number
 * cannot squeeze the label out. The enabled flag decides the fade, the button's own state and
 * whether a tap reaches onTap.
 */
#include "module/pages/beans/click_action_widget.hpp"

#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

namespace {
constexpr const char* kBeansSmallIcon = "assets/images/ic_beans_s.png";
// With the price shown, the gaps, icon and bar take 14 + 16 + 4 + 14 + 1 = 49 of the 180, leaving
// 131; the price may use 65.5 of that, so the label keeps at least 65.5.
constexpr double kWidth = 180;
// Half of the width beside the price's gaps, icon and bar.
constexpr double kPriceMaxWidth = (kWidth - 14 - 16 - 4 - 14 - 1) / 2;
}  // namespace

ui::WidgetPtr ClickActionWidget::build(ui::BuildContext&) const {
  const auto& colors = NMBColors::light();
  ui::WidgetList row;
  if (showPrice) {
    row = {
        ui::make<ui::SizedBox>({.width = 14}),
        ui::make<ui::Image>({.image = std::make_shared<ui::AssetImage>(kBeansSmallIcon),
                             .width = 16,
                             .height = 16}),
        ui::make<ui::SizedBox>({.width = 4}),
        // The price takes at most half of what the button leaves for texts, so the label
        // stays whole beside a 19-digit price; the rest of the price is cut with an ellipsis.
        ui::make<ui::ConstrainedBox>(
            {.constraints = ui::BoxConstraints::of({.maxWidth = kPriceMaxWidth}),
             .child = ui::make<ui::Text>(std::to_string(price),
                                         ui::TextArgs{.style = NMBTextStyles::h4(colors.overlay70),
                                                      .overflow = ui::TextOverflow::ellipsis,
                                                      .maxLines = 1})}),
        ui::make<ui::SizedBox>({.width = 14}),
        ui::make<ui::Container>({.color = colors.separator, .width = 1, .height = 20})};
  }
  // Expanded gives the label all 180 without a price and whatever the price leaves otherwise, so a
  // short price widens the label's space.
  row.push_back(ui::make<ui::Expanded>(
      {.child = ui::make<ui::Center>({
           .child = ui::make<ui::Text>(oneLineText(label),
                                       ui::TextArgs{.style = NMBTextStyles::h4(colors.neutral2),
                                                    .overflow = ui::TextOverflow::ellipsis,
                                                    .maxLines = 1}),
       })}));
  // The tap handler captures copies instead of this, so it does not depend on this widget object
  // outliving a rebuild.
  const auto tap = onTap;
  const bool on = enabled;
  return ui::make<ui::Opacity>({
      .opacity = enabled ? 1.0 : 0.3,
      .child = ui::make<NMBButton>({
          .onPressed =
              [tap, on] {
                // Calling an empty std::function throws, so a button without onTap does nothing
                // here.
                if (on && tap) tap();
              },
          .color = colors.neutral9,
          .disabledColor = colors.neutral9,
          .height = 40,
          .minWidth = kWidth,
          .padding = ui::EdgeInsets::zero(),
          .shape = ui::RoundedRectangleBorder{ui::BorderRadius::circular(9)},
          .isEnable = enabled,
          .child =
              ui::make<ui::SizedBox>({.width = kWidth,
                                      .height = 40,
                                      .child = ui::make<ui::Row>({.children = std::move(row)})}),
      }),
  });
}

}  // namespace app
