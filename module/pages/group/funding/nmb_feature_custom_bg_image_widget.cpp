/*
 * Builds the preview tile as a stack whose order decides what covers what: the picture, then the
 * gradient mask, then the group's avatar and texts. The upper layers depend on the optional group;
 * without one just the picture is drawn. The finished stack goes to the base class's card together
 * with the model's caption.
 */
#include "module/pages/group/funding/nmb_feature_custom_bg_image_widget.hpp"

#include "module/pages/group/funding/funding_ui.hpp"
#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "platform/ui/painting/gradient.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/stack.hpp"

namespace app {

ui::WidgetPtr NMBFeatureCustomBgImageWidget::build(ui::BuildContext& context) const {
  const NMBColors& colors = NMBColors::current(context);
  const double ratio = ui::MediaQuery::devicePixelRatioOf(context);
  // An empty review value means that no picture is under review, so the one in force is shown. The
  // reference stays valid because it binds to a member of this widget's own model.
  const std::string& url = model.auditing_custom_bg_image.empty() ? model.custom_bg_image
                                                                  : model.auditing_custom_bg_image;
  ui::WidgetList layers = {ui::Positioned::fill(
      ui::make<ui::Image>({.image = ImageLoader::load(url, ratio), .fit = ui::BoxFit::cover}))};
  // None either without a group or when maskColor gives no colour. The two cases part below, as
  // just the second has white texts that need a dark tile.
  const auto mask = group ? funding_ui::maskColor(group->background_mask_color) : std::nullopt;
  if (group && !mask) {
    // Without a mask nothing but the picture lies under the group's white texts: until it is
    // there, and when it fails, a dark tile (the top row's pill colour) stands in for it.
    layers.insert(layers.begin(),
                  ui::Positioned::fill(ui::make<ui::ColoredBox>({.color = ui::Color(0x80000000)})));
  }
  // The gradient starts clear at y -0.7 on a scale from -1 (top) to 1 (bottom). That is (-0.7 + 1)
  // / 2 = 15% of the height, so on a tile 200 high it begins 30 down and reaches full colour at
  // the bottom edge.
  if (mask) {
    layers.push_back(ui::Positioned::fill(ui::make<ui::Container>({
        .decoration =
            ui::BoxDecoration{.gradient =
                                  std::make_shared<ui::LinearGradient>(ui::LinearGradient::Args{
                                      .begin = ui::Alignment(0, -0.7),
                                      .end = ui::Alignment::bottomCenter(),
                                      .colors = {mask->withAlpha(0), mask->withAlpha(255)},
                                  })},
    })));
  }
  // Pushed last so that the mask and the picture lie under it. The Expanded column takes the width
  // left beside the avatar, which bounds a long name.
  if (group) {
    const ui::Color white(0xFFFFFFFF);
    layers
        .push_back(
            ui::make<ui::Positioned>(
                {
                    .left = 12,
                    .right = 12,
                    .bottom = 12,
                    .child =
                        ui::make<ui::Row>(
                            {.children =
                                 {
                                     Utils::buildRoundImage(context, group->avatar, 50, 50,
                                                            {.radius = 9}),
                                     funding_ui::gap(8),
                                     ui::make<ui::Expanded>(
                                         ui::make<ui::Column>({
                                             .crossAxisAlignment = ui::CrossAxisAlignment::start,
                                             .children = {funding_ui::text(group->name,
                                                                           NMBTextStyles::h3(white),
                                                                           1),
                                                          funding_ui::text(std::to_string(group->member_count) + " 成员", NMBTextStyles::p6(colors
                                                                                                                                                .white70))},
                                         })),
                                 }}),
                }));
  }
  return card(context, ui::make<ui::Stack>({.children = std::move(layers)}), model.text);
}

}  // namespace app
