/*
 * Paints a touch splash as a full-size circle that fades out. The factory creates it and hands it
 * to the ink controller, and the constructor starts the radius animation at once. The fade waits
 * for confirm or cancel, and its completion disposes the splash. Ticks of both animations only
 * mark the controller for repaint; paintFeature then reads their current values.
 */
#include "module/widgets/splash/nmb_splash.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/animation/tween.hpp"
#include "platform/ui/painting/paint.hpp"

namespace app {

namespace {

constexpr auto kInitialRadiusDuration = runtime::seconds(1);

class NMBSplashFactory final : public ui::InteractiveInkFeatureFactory {
 public:
  ui::InteractiveInkFeature& create(ui::InkController& controller,
                                    const ui::InkSplashParams& params) const override {
    auto splash = std::make_unique<NMBSplash>(controller, params);
    // Taken before the move: the controller then owns the splash, and the reference stays valid
    // because the object itself doesn't move.
    auto& ref = *splash;
    controller.addInkFeature(std::move(splash));
    return ref;
  }
};

// The circle must reach the corner farthest from the touch to cover the box. For a touch at (30,
// 10) in a 100 by 40 box the distances are 70 and 30, giving about 76.2, which the constructor
// rounds up to 77.
double farthestCornerDistance(ui::Offset p, ui::Size box) {
  const double dx = std::max(p.dx, box.width - p.dx);
  const double dy = std::max(p.dy, box.height - p.dy);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

NMBSplash::NMBSplash(ui::InkController& controller, const ui::InkSplashParams& params)
    : InteractiveInkFeature(controller, params.color), params_(params) {
  // An explicit radius wins over both the box-covering and the fixed one.
  if (params.radius) {
    targetRadius_ = *params.radius;
  } else if (params.containedInkWell) {
    targetRadius_ = std::ceil(farthestCornerDistance(params.position, params.referenceBoxSize));
  } else {
    targetRadius_ = kUncontainedRadius;
  }
  // With a constant radius, this controller's value matters only for the drift of an uncontained
  // splash's centre.
  radiusController_ =
      std::make_shared<ui::AnimationController>(controller.vsync(), kInitialRadiusDuration);
  // Full size from the first frame: the radius never grows.
  radius_ = ui::Tween<double>(targetRadius_, targetRadius_).animate(radiusController_);
  radiusController_->addListener([&controller] { controller.markNeedsPaint(); });
  (void)radiusController_->forward();

  // Not started here, so the splash keeps its colour's full alpha while the press is undecided.
  alphaController_ = std::make_shared<ui::AnimationController>(controller.vsync(), kFadeDuration);
  alphaController_->addListener([&controller] { controller.markNeedsPaint(); });
  alphaController_->addStatusListener(
      [this](ui::AnimationStatus status) { handleAlphaStatus(status); });
}

NMBSplash::~NMBSplash() {
  // The check keeps either controller from being disposed twice.
  if (!radiusController_->isDisposed()) radiusController_->dispose();
  if (!alphaController_->isDisposed()) alphaController_->dispose();
}

ui::InkFeatureFactoryPtr NMBSplash::createFactory() {
  // The factory holds no state, so a single instance can serve every button.
  static const auto factory = std::make_shared<NMBSplashFactory>();
  return factory;
}

int NMBSplash::alpha() const {
  // From the colour's alpha down to 0, in whole steps.
  const double t = alphaController_->value();
  return static_cast<int>(std::lround(color().alpha() * (1.0 - t)));
}

void NMBSplash::confirm() {
  // Whole milliseconds of the radius, at one point per millisecond.
  const auto ms = static_cast<std::int64_t>(std::clamp(std::floor(targetRadius_), 0.0, 1e9));
  // Set before forward so that the run uses it: a radius of 35 gives 35 ms in place of the initial
  // second. The upper clamp keeps a huge radius within what the cast can hold.
  radiusController_->setDuration(runtime::milliseconds(ms));
  (void)radiusController_->forward();
  (void)alphaController_->forward();
}

void NMBSplash::cancel() { (void)alphaController_->forward(); }

void NMBSplash::handleAlphaStatus(ui::AnimationStatus status) {
  if (status != ui::AnimationStatus::completed) return;
  dispose();  // leaves the controller; nothing of this splash is used afterwards
}

void NMBSplash::paintFeature(ui::Canvas& canvas) const {
  const ui::Paint paint{.color = color().withAlpha(alpha())};
  ui::Offset centre = params_.position;
  const ui::Rect box =
      ui::Rect::fromLTWH(0, 0, params_.referenceBoxSize.width, params_.referenceBoxSize.height);
  // Save and restore confine the clip to this splash; without them it would also cut whatever is
  // painted next on the canvas.
  canvas.save();
  if (params_.containedInkWell) {
    const ui::Rect clip = params_.rectCallback ? params_.rectCallback() : box;
    if (params_.borderRadius) {
      canvas.clipRRect(ui::RRect{clip, *params_.borderRadius});
    } else {
      canvas.clipRect(clip);
    }
  } else {
    // An uncontained splash drifts toward the box's centre as the radius runs.
    centre = ui::Offset::lerp(centre, box.center(), radiusController_->value());
  }
  canvas.drawCircle(centre, radius_->value(), paint);
  canvas.restore();
}

}  // namespace app
