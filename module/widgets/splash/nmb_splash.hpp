#pragma once

#include <memory>

#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/widgets/ink_feature.hpp"

namespace app {

// An ink splash that shows its full circle at once and then only fades (200 ms), instead of
// growing from the touch point.
class NMBSplash final : public ui::InteractiveInkFeature {
 public:
  static constexpr double kUncontainedRadius = 35;
  static constexpr auto kFadeDuration = runtime::milliseconds(200);

  NMBSplash(ui::InkController& controller, const ui::InkSplashParams& params);
  ~NMBSplash() override;

  static ui::InkFeatureFactoryPtr createFactory();

  void confirm() override;
  void cancel() override;
  void paintFeature(ui::Canvas& canvas) const override;

  double targetRadius() const { return targetRadius_; }
  int alpha() const;

 private:
  void handleAlphaStatus(ui::AnimationStatus status);

  ui::InkSplashParams params_;
  double targetRadius_;
  std::shared_ptr<ui::AnimationController> radiusController_;
  std::shared_ptr<ui::AnimationController> alphaController_;
  std::shared_ptr<ui::Animation<double>> radius_;
};

}  // namespace app
