#pragma once

#include <memory>

#include "platform/refresh/indicator.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/rendering/render_custom_paint.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

struct RefreshLoadingArgs {
  ui::KeyPtr key = {};
  refresh::IndicatorMode mode = refresh::IndicatorMode::inactive;
  // How far the pull has come toward the trigger distance, 0 to 1.
  double progress = 0;
  ui::Color color = ui::Color(0xFFC5C5C5);
  ui::Color secondColor = ui::Color(0xFFC5C5C5);
  runtime::Duration period = runtime::milliseconds(1800);
  ui::Size size = ui::Size(22, 22);
  ui::CurvePtr curve = {};  // none: linear
};

// The small grey loading mark of the refresh header and footer: while pulled short of the
// trigger an arc that grows with the pull; otherwise an arc that turns twice and then, for the
// last third of each period, holds still as a smile under two dots.
class RefreshLoading : public ui::WidgetWith<ui::StatefulWidget, RefreshLoadingArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The smile's eyes: two dots of radius 2, half a radius below the top, drawn only once the
// angle is past pi.
class BallPainter final : public ui::CustomPainter {
 public:
  BallPainter(double angle, ui::Color color) : angle(angle), color(color) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& oldDelegate) const override;

  double angle;
  ui::Color color;
};

}  // namespace app
