/*
 * Shows one of two images, chosen by the platform's brightness, scaled to fit whole inside a box
 * 50 high.
 */
#include "module/widgets/refresh/nmb_refresh_end_mark.hpp"

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"

namespace app {

ui::WidgetPtr NMBRefreshEndMark::build(ui::BuildContext& context) const {
  const bool light = ui::MediaQuery::platformBrightnessOf(context) == ui::Brightness::light;
  // NMBRefreshFooterWidget gives the mark at least this same 50, so the two heights should change
  // together.
  return ui::make<ui::SizedBox>(
      {.height = 50.0,
       .child = ui::make<ui::Padding>({.padding = ui::EdgeInsets::symmetric(0, 10),
                                       .child = ui::Image::asset(light ? kLightImage : kDarkImage,
                                                                 {.fit = ui::BoxFit::contain})})});
}

}  // namespace app
