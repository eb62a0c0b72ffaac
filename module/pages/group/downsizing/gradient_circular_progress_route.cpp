/*
 * Draws a ring that turns while a scan runs. The route's state owns the animation and matches it
 * to the widget's scan flag in each build; the indicator rotates the drawing so that the arc
 * begins at the top; the painter draws the background circle and the shaded arc. Sizes and colours
 * pass down through one argument struct, which the painter copies.
 */
#include "module/pages/group/downsizing/gradient_circular_progress_route.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "module/utils/ui/nmb_colors.hpp"
#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/navigation/transitions.hpp"
#include "platform/ui/painting/canvas.hpp"
#include "platform/ui/painting/gradient.hpp"
#include "platform/ui/painting/paint.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/ticker_provider.hpp"

namespace app {

namespace {

constexpr double kRingPi = std::numbers::pi;

class GradientCircularProgressRouteState final : public ui::State<GradientCircularProgressRoute>,
                                                 public ui::SingleTickerProviderStateMixin {
 public:
  void initState() override {
    // The state itself supplies the ticks for the controller, and one turn lasts 2 seconds.
    animationController_ = std::make_shared<ui::AnimationController>(*this, runtime::seconds(2));
    if (widget().isScanning) animationController_->repeat().ignore();
  }
  // The controller must stop ticking before the state that supplies its ticks goes away.
  void dispose() override { animationController_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const bool scanning = widget().isScanning;
    // The controller is touched just when it disagrees with the flag, so a rebuild for another
    // reason, such as a theme change, leaves a running turn alone.
    if (animationController_->isAnimating() && !scanning) {
      animationController_->stop();
    } else if (!animationController_->isAnimating() && scanning) {
      animationController_->repeat().ignore();
    }
    const NMBColors& colors = NMBColors::current(context);
    // With no scan the value is 0, which leaves the background circle alone on view; during a scan
    // 0.5 of a full circle gives the half arc.
    return ui::make<ui::RotationTransition>({
        .turns = animationController_,
        .child = ui::make<GradientCircularProgressIndicator>({
            .radius = GradientCircularProgressRoute::kSize / 2,
            .strokeWidth = GradientCircularProgressRoute::kStrokeWidth,
            .backgroundColor = colors.orangeTint,
            .colors = {colors.orangeTint, colors.orangeBright},
            .totalAngle = 2 * kRingPi,
            .value = scanning ? 0.5 : 0.0,
        }),
    });
  }

 private:
  std::shared_ptr<ui::AnimationController> animationController_;
};

}  // namespace

std::unique_ptr<ui::StateBase> GradientCircularProgressRoute::createState() const {
  return std::make_unique<GradientCircularProgressRouteState>();
}

ui::WidgetPtr GradientCircularProgressIndicator::build(ui::BuildContext&) const {
  const double side = 2 * radius;
  // The arc starts at the top with its round end just past it.
  const double offset = kRingPi / 2 + std::asin(strokeWidth / (side - strokeWidth));
  return ui::make<ui::Transform>({
      .transform = ui::Matrix4::rotationZ(-offset),
      .alignment = ui::Alignment::center(),
      .child = ui::make<ui::CustomPaint>({
          .painter = std::make_shared<GradientCircularProgressPainter>(
              static_cast<const GradientCircularProgressIndicatorArgs&>(*this)),
          .size = ui::Size(side, side),
      }),
  });
}

void GradientCircularProgressPainter::paint(ui::Canvas& canvas, ui::Size) const {
  // A value outside 0 to 1 is clamped, so the sweep cannot exceed totalAngle.
  const double value = std::clamp(args_.value, 0.0, 1.0);
  const double side = 2 * args_.radius;
  const double half = args_.strokeWidth / 2;
  // A stroke is centred on its path, so the path is inset by half the stroke: with side 140 and
  // stroke 10 the box begins at 5 and is 130 wide, and the ring's outer edge meets the square.
  const ui::Rect box =
      ui::Rect::fromLTWH(half, half, side - args_.strokeWidth, side - args_.strokeWidth);
  ui::Paint paint{.style = ui::PaintingStyle::stroke,
                  .strokeWidth = args_.strokeWidth,
                  .strokeCap = ui::StrokeCap::round,
                  .isAntiAlias = true};
  // Both arcs use the same paint object, so the background must be drawn before the shader is set
  // on it.
  if (args_.backgroundColor != ui::Color::transparent()) {
    paint.color = args_.backgroundColor;
    canvas.drawArc(box, 0, 2 * kRingPi, false, paint);
  }
  const double sweep = value * args_.totalAngle;
  // The check for colours also guards front() below.
  if (sweep > 0 && !args_.colors.empty()) {
    // The round cap reaches back from the arc's start by this angle. Starting that far in keeps
    // the cap at or after angle 0, where the gradient begins; from 0 itself it would spill over
    // into the far end of the sweep.
    const double start = std::asin(args_.strokeWidth / (side - args_.strokeWidth));
    paint.color = args_.colors.front();
    paint.shader = ui::Shader{
        .gradient = std::make_shared<ui::SweepGradient>(
            ui::SweepGradient::Args{.startAngle = 0.0, .endAngle = sweep, .colors = args_.colors}),
        .rect = box,
    };
    canvas.drawArc(box, start, sweep, false, paint);
  }
}

bool GradientCircularProgressPainter::shouldRepaint(const ui::CustomPainter& oldDelegate) const {
  // A delegate of another type gives a null pointer and forces a repaint. A new field that paint
  // reads must be added to this comparison, or its change would not show.
  const auto* old = dynamic_cast<const GradientCircularProgressPainter*>(&oldDelegate);
  return old == nullptr || old->args_.value != args_.value ||
         old->args_.backgroundColor != args_.backgroundColor || old->args_.colors != args_.colors ||
         old->args_.radius != args_.radius || old->args_.strokeWidth != args_.strokeWidth ||
         old->args_.totalAngle != args_.totalAngle;
}

}  // namespace app
