/*
 * Supplies the shared parts of a navigation bar: the back arrow, a text action and the bar's size.
 * The functions keep no state. A tap on the arrow goes to URLRouter, while a tap on the action
 * goes to the callback the caller gave.
 */
#include "module/widgets/navbar/nav_bar_utils.hpp"

#include <cmath>

#include "module/services/image_loader.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"

namespace app {

ui::WidgetPtr NavBarUtils::buildLeadingback(ui::Color color) {
  // This function receives no context, so a Builder provides one when the button is built; the
  // pixel ratio comes from there, or is 1.0 without a MediaQuery.
  return ui::make<ui::Builder>({.builder = [color](ui::BuildContext& context) -> ui::WidgetPtr {
    const auto* metrics = ui::MediaQuery::maybeOf(context);
    const double ratio = metrics ? metrics->devicePixelRatio : 1.0;
    // The shift applies when painting, so the room the button takes in the layout does not change.
    return ui::Transform::translate(
        ui::Offset{-2, 0}, ui::make<NMBButton>({
                               .onPressed = [] { URLRouter::closePage(true); },
                               .child = ui::make<ui::Image>(
                                   {.image = ImageLoader::loadLocalImage("ic_arrow_back", ratio),
                                    .width = 24,
                                    .height = 24,
                                    .color = color}),
                           }));
  }});
}

ui::WidgetPtr NavBarUtils::createActionButton(const std::string& title,
                                              std::function<void()> onPressed) {
  // The two gaps are part of the returned widget's width. The explicit padding takes the place of
  // the medium size's side margin; height, corners and title size still come from that type.
  return ui::make<ui::Row>({
      .mainAxisSize = ui::MainAxisSize::min,
      .children = {ui::make<ui::SizedBox>({.width = 4}),
                   ui::make<NMBCommonButton>(
                       title, NMBCommonButtonArgs{.colorType = NMBButtonColorType::greyP,
                                                  .onPressed = std::move(onPressed),
                                                  .padding = ui::EdgeInsets{16, 4, 16, 4},
                                                  .sizeType = NMBButtonSizeType::medium}),
                   ui::make<ui::SizedBox>({.width = 12})},
  });
}

// NavBarWidget uses this for both its toolbar height and its preferredSize, so the two agree.
ui::Size NavBarUtils::getNavBarSize() { return ui::Size{INFINITY, 44}; }

}  // namespace app
