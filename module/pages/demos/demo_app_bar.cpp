#include "module/pages/demos/demo_app_bar.hpp"

#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/painting/path.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

constexpr ui::Color kBarBlue(0xFF2196F3);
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
  const double top = ui::MediaQuery::paddingOf(context).top;
  std::vector<ui::WidgetPtr> row;
  if (ui::Navigator::canPop(context)) {
    row.push_back(ui::make<ui::GestureDetector>({
        .onTap = [&context] { ui::Navigator::maybePop(context); },
        .behavior = ui::HitTestBehavior::opaque,
        .child = ui::make<ui::SizedBox>({
            .width = 56,
            .height = kToolbarHeight,
            .child = ui::make<ui::Center>({.child = backArrow()}),
        }),
    }));
  } else {
    row.push_back(ui::make<ui::SizedBox>({.width = 16}));
  }
  row.push_back(ui::make<ui::Expanded>({
      .child = ui::make<ui::Text>(title,
                                  ui::TextArgs{
                                      .style = ui::TextStyle{.color = kOnBar,
                                                             .fontSize = 20,
                                                             .fontWeight = ui::FontWeight::w500},
                                      .maxLines = 1,
                                  }),
  }));
  return ui::make<ui::Container>({
      .padding = ui::EdgeInsets::only({.top = top}),
      .decoration =
          ui::BoxDecoration{
              .color = kBarBlue,
              .boxShadow = {ui::BoxShadow{
                  .color = ui::Color(0x33000000), .offset = ui::Offset(0, 2), .blurRadius = 4}},
          },
      .child = ui::make<ui::SizedBox>({
          .height = kToolbarHeight,
          .child = ui::make<ui::Row>({.children = std::move(row)}),
      }),
  });
}

}  // namespace app
