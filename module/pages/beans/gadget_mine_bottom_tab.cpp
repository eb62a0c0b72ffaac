/*
 * Builds one padded row: a title at the left and, pushed to the right edge, a caption with an
 * arrow that routes to the records page when tapped. It keeps no state; colours and pixel ratio
 * are read from the context on each build.
 */
#include "module/pages/beans/gadget_mine_bottom_tab.hpp"

#include "module/pages/beans/beans_api.hpp"
#include "module/services/image_loader.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app::gadget_mine {

ui::WidgetPtr BottomTab::build(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  // The ratio is asked for only once a MediaQuery is known to exist; without one the arrow is
  // loaded for 1.0.
  const double ratio =
      ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
  // The opaque behaviour lets the gaps around the glyphs take the tap too, while the min size
  // keeps that area as wide as the caption and arrow, so the space next to the title stays inert.
  auto records = ui::make<ui::GestureDetector>({
      .onTap =
          [] {
            (void)URLRouter::routeURL(beansAppUrl({"mine", "beans", "gadgets_record"}, true), true);
          },
      .behavior = ui::HitTestBehavior::opaque,
      .child = ui::make<ui::Row>({
          .mainAxisSize = ui::MainAxisSize::min,
          .children = {ui::make<ui::Text>(
                           "明细 ", ui::TextArgs{.style = NMBTextStyles::p5(colors.neutral4)}),
                       ui::make<ui::Image>(
                           {.image = ImageLoader::loadLocalImage("ic_arrow_forward_xs", ratio),
                            .width = 10,
                            .height = 10,
                            .color = colors.neutral4})},
      }),
  });
  return ui::make<ui::Padding>({
      .padding = ui::EdgeInsets{15, 0, 15, 12},
      .child = ui::make<ui::Row>({
          .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
          .children = {ui::make<ui::Text>("我的小东西 ", ui::TextArgs{.style = NMBTextStyles::h4(
                                                                          colors.neutral1)}),
                       records},
      }),
  });
}

}  // namespace app::gadget_mine
