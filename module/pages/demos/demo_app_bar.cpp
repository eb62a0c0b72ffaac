#include "module/pages/demos/demo_app_bar.hpp"

#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/painting/path.hpp"
#include "platform/ui/widgets/app_bar.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/semantics.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace app {
namespace {

// The standard bar's colours: the theme's primary colour (blue in light, near-black in dark),
// white on it in both.
constexpr ui::Color kOnBar(0xFFFFFFFF);

ui::WidgetPtr backArrow() {
  // A left arrow of two strokes, 24 x 24, as the platform's back icon.
  return ui::make<ui::CustomPaint>({
      .painter = std::make_shared<ui::FunctionPainter>([](ui::Canvas& canvas, ui::Size size) {
        ui::Paint paint;
        paint.color = kOnBar;
        paint.style = ui::PaintingStyle::stroke;
        paint.strokeWidth = 2;
        const double s = size.width / 24;
        ui::Path path;
        path.moveTo(20 * s, 12 * s);
        path.lineTo(4 * s, 12 * s);
        path.moveTo(11 * s, 5 * s);
        path.lineTo(4 * s, 12 * s);
        path.lineTo(11 * s, 19 * s);
        canvas.drawPath(path, paint);
      }),
      .size = ui::Size(24, 24),
  });
}

}  // namespace

ui::WidgetPtr DemoAppBar::build(ui::BuildContext& context) const {
  ui::WidgetPtr leading;
  if (ui::Navigator::canPop(context)) {
    // Named as the platform names its back button, so that it can be read out and found.
    leading = ui::make<ui::Semantics>({
        .label = "Back",
        .button = true,
        .child = ui::make<ui::GestureDetector>({
            .onTap = [&context] { ui::Navigator::maybePop(context); },
            .behavior = ui::HitTestBehavior::opaque,
            .child = ui::make<ui::Center>({.child = backArrow()}),
        }),
    });
  }
  return ui::make<ui::AppBar>({
      .leading = leading,
      .title = ui::make<ui::Text>(
          title, ui::TextArgs{.style = ui::TextStyle{.color = kOnBar,
                                                     .fontSize = 20,
                                                     .fontWeight = ui::FontWeight::w500},
                              .maxLines = 1}),
      .backgroundColor = ui::Theme::of(context).primaryColor,
      .elevation = 4,
      .systemOverlayStyle = ui::SystemUiOverlayStyle::light,
  });
}

}  // namespace app
