/*
 * Draws the loading mark in one of two ways, chosen by the indicator mode. While dragging, the arc
 * comes from the pull's progress alone. In the other modes a repeating controller feeds one angle,
 * from 0 to 1.5 pi, to two stacked painters, which both switch from turning arc to smiling face at
 * pi. Each tick of that angle rebuilds the state, which hands the painters fresh values.
 */
#include "module/widgets/refresh/refresh_loading.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/animation/curved_animation.hpp"
#include "platform/ui/animation/tween.hpp"
#include "platform/ui/painting/canvas.hpp"
#include "platform/ui/painting/paint.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/ticker_provider.hpp"

namespace app {

namespace {

constexpr double kPi = std::numbers::pi;

// The arc: while dragging `value` is the pull's sweep, otherwise the animation's angle.
class LoadingPainter final : public ui::CustomPainter {
 public:
  LoadingPainter(refresh::IndicatorMode mode, double value, ui::Color color)
      : mode_(mode), value_(value), color_(color) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    const double d = std::min(size.width, size.height);
    // The largest centred circle that fits, so a box that isn't square doesn't distort the arc.
    const ui::Rect circle = ui::Rect::fromLTWH((size.width - d) / 2, (size.height - d) / 2, d, d);
    double start = 0;
    double sweep = 0;
    if (mode_ == refresh::IndicatorMode::drag) {
      start = -kPi;
      // `value_` runs from 0 to 1.2 pi here, so the arc starts as a quarter circle and reaches 1.7
      // pi at full progress, the same length as the turning arc.
      sweep = value_ + kPi / 2;
    } else if (value_ <= kPi) {
      // Over angles 0 to pi the start moves from -pi to 3 pi, which is two full turns.
      start = 4 * value_ - kPi;
      sweep = 1.7 * kPi;
    } else {
      // Runs from 0.06 pi to 0.94 pi, centred on the bottom of the circle because canvas y points
      // down.
      start = 0.06 * kPi;
      sweep = 0.88 * kPi;
    }
    ui::Paint paint{.color = color_,
                    .style = ui::PaintingStyle::stroke,
                    .strokeWidth = 2.5,
                    .strokeCap = ui::StrokeCap::round};
    canvas.drawArc(circle, start, sweep, false, paint);
  }
  bool shouldRepaint(const ui::CustomPainter& oldDelegate) const override {
    // A delegate of another type gives null, which forces a repaint.
    auto* old = dynamic_cast<const LoadingPainter*>(&oldDelegate);
    return !old || old->mode_ != mode_ || old->value_ != value_ || old->color_ != color_;
  }

 private:
  refresh::IndicatorMode mode_;
  double value_;
  ui::Color color_;
};

class RefreshLoadingState : public ui::State<RefreshLoading>,
                            public ui::SingleTickerProviderStateMixin {
 public:
  void initState() override {
    // Period and curve are read once, here; mode, progress, size and colours are read again on
    // each build.
    controller_ = std::make_shared<ui::AnimationController>(*this, widget().period);
    std::shared_ptr<ui::Animation<double>> parent = controller_;
    if (widget().curve) parent = std::make_shared<ui::CurvedAnimation>(parent, widget().curve);
    angle_ = ui::Tween<double>(0.0, 3 * kPi / 2).animate(parent);
    controller_->repeat();
    angleHandle_ = angle_->listen([this] {
      // The controller keeps repeating during a drag, but the drag picture doesn't use the angle,
      // so those ticks need no rebuild.
      if (widget().mode != refresh::IndicatorMode::drag) setState();
    });
  }
  void dispose() override {
    // The listener goes before the controller, so no tick reaches setState during teardown.
    angleHandle_.reset();
    controller_->dispose();
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    const RefreshLoading& w = widget();
    ui::WidgetPtr drawn;
    if (w.mode == refresh::IndicatorMode::drag) {
      drawn = ui::make<ui::CustomPaint>(
          {.painter = std::make_shared<LoadingPainter>(w.mode, w.progress * 1.2 * kPi, w.color)});
    } else {
      const double a = angle_->value();
      drawn = ui::make<ui::Stack>(
          {.fit = ui::StackFit::expand,
           .children = {
               ui::make<ui::CustomPaint>({.painter = std::make_shared<BallPainter>(a, w.color)}),
               ui::make<ui::CustomPaint>(
                   {.painter = std::make_shared<LoadingPainter>(w.mode, a, w.secondColor)}),
           }});
    }
    return ui::make<ui::Padding>(
        {.padding = ui::EdgeInsets::symmetric(0, 10),
         .child = ui::make<ui::SizedBox>(
             {.width = w.size.width, .height = w.size.height, .child = drawn})});
  }

 private:
  std::shared_ptr<ui::AnimationController> controller_;
  std::shared_ptr<ui::Animation<double>> angle_;
  ui::ListenerHandle angleHandle_;
};

}  // namespace

std::unique_ptr<ui::StateBase> RefreshLoading::createState() const {
  return std::make_unique<RefreshLoadingState>();
}

void BallPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  // Must stay the exact complement of LoadingPainter's `value_ <= kPi`, or the dots would appear
  // over the turning arc.
  if (angle <= kPi) return;
  const double r = std::min(size.width, size.height) / 2;
  ui::Paint paint{.color = color};
  // The cosines are 1 and -1: in a 22 by 22 box r is 11, so the dots sit at x 19.8 and 2.2, both
  // at y 5.5.
  canvas.drawCircle(ui::Offset(r + 0.8 * r * std::cos(0.0), r / 2), 2, paint);
  canvas.drawCircle(ui::Offset(r + 0.8 * r * std::cos(kPi), r / 2), 2, paint);
}

bool BallPainter::shouldRepaint(const ui::CustomPainter& oldDelegate) const {
  auto* old = dynamic_cast<const BallPainter*>(&oldDelegate);
  return !old || old->angle != angle || old->color != color;
}

}  // namespace app
