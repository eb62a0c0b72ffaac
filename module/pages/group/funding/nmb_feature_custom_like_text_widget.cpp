/*
 * Draws the like-word preview: a centred picture as high as the card with the pill laid over it at
 * a fixed offset. word() settles the pill's text and build() does the layout, then hands the
 * result to the base class's card with the caption.
 */
#include "module/pages/group/funding/nmb_feature_custom_like_text_widget.hpp"

#include "module/pages/group/funding/funding_ui.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/stack.hpp"

namespace app {

std::string NMBFeatureCustomLikeTextWidget::word() const {
  // The checks run in order of preference and end in a fixed prompt, so the pill is never blank.
  if (!model.auditing_custom_like_text.empty()) return model.auditing_custom_like_text;
  if (!model.custom_like_text.empty()) return model.custom_like_text;
  return "在本组，赞可以是？";
}

ui::WidgetPtr NMBFeatureCustomLikeTextWidget::build(ui::BuildContext& context) const {
  const double height = cardHeight(context);
  constexpr double kBand = 118;
  // The 118-high band is centred in the card: at height 200 it starts at 41, which puts the pill's
  // top at 41 + 92 = 133. The pill is 26 high and so ends at 159, the band's bottom edge.
  const double bandTop = (height - kBand) / 2;
  auto pill = ui::make<ui::Container>({
      .padding = ui::EdgeInsets::symmetric(10, 4),
      // Black at half in both themes: the text on it is white whatever the palette.
      .decoration = ui::BoxDecoration{.color = ui::Color(0xFF000000).withOpacity(0.5),
                                      .borderRadius = ui::BorderRadius::circular(13)},
      .height = 26,
      .child = funding_ui::text(word(), NMBTextStyles::p5(ui::Color(0xFFFFFFFF)), 1),
  });
  auto content = ui::make<ui::Stack>(
      {.children = {
           ui::Positioned::fill(ui::make<ui::Center>(
               {.child = funding_ui::assetImage(funding_ui::kCustomTextImage, height, height)})),
           ui::make<ui::Positioned>({
               .left = 0,
               .top = bandTop + 92,
               .right = 0,
               .child = ui::make<ui::Center>({.child = pill}),
           }),
       }});
  return card(
      context,
      ui::make<ui::SizedBox>({.width = cardWidth(context), .height = height, .child = content}),
      model.text);
}

}  // namespace app
