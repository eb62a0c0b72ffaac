#pragma once

#include <memory>
#include <optional>

#include "platform/ui/animation/animation_with_parent.hpp"
#include "platform/ui/animation/curves.hpp"

namespace ui {

// The parent's value through a curve. With a reverse curve, a run that started in reverse uses
// it until the parent comes to rest, even if the parent turns around on the way.
class CurvedAnimation : public AnimationWithParent<double> {
 public:
  CurvedAnimation(std::shared_ptr<Animation<double>> parent, const Curve& curve);
  CurvedAnimation(std::shared_ptr<Animation<double>> parent, const Curve& curve,
                  const Curve& reverseCurve);
  CurvedAnimation(std::shared_ptr<Animation<double>> parent, CurvePtr curve,
                  CurvePtr reverseCurve = nullptr);

  double value() const override;

  const Curve& curve() const { return *curve_; }
  void setCurve(const Curve& curve) { curve_ = curve.clone(); }
  // Null when none.
  const CurvePtr& reverseCurve() const { return reverseCurve_; }
  void setReverseCurve(CurvePtr curve) { reverseCurve_ = std::move(curve); }

  // Stops following the parent's direction; also done on destruction.
  void dispose() { statusHandle_.reset(); }

 private:
  void updateCurveDirection(AnimationStatus status);
  bool useForwardCurve() const;

  CurvePtr curve_;
  CurvePtr reverseCurve_;
  std::optional<AnimationStatus> curveDirection_;
  ListenerHandle statusHandle_;
};

}  // namespace ui
