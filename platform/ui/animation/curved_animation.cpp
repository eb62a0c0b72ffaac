/*
 * Runs the parent's value through one of two curves, chosen by the direction in which the current
 * run began. Status notifications from the parent maintain that direction, and value() combines it
 * with the parent's current value on each read.
 */
#include "platform/ui/animation/curved_animation.hpp"

#include <utility>

namespace ui {

CurvedAnimation::CurvedAnimation(std::shared_ptr<Animation<double>> parent, const Curve& curve)
    : CurvedAnimation(std::move(parent), curve.clone(), nullptr) {}

CurvedAnimation::CurvedAnimation(std::shared_ptr<Animation<double>> parent, const Curve& curve,
                                 const Curve& reverseCurve)
    : CurvedAnimation(std::move(parent), curve.clone(), reverseCurve.clone()) {}

CurvedAnimation::CurvedAnimation(std::shared_ptr<Animation<double>> parent, CurvePtr curve,
                                 CurvePtr reverseCurve)
    : AnimationWithParent<double>(std::move(parent)),
      curve_(std::move(curve)),
      reverseCurve_(std::move(reverseCurve)) {
  if (!curve_) throw runtime::ArgumentError("CurvedAnimation needs a curve");
  // Takes the starting direction from the parent, which may already be mid-run.
  updateCurveDirection(this->parent()->status());
  // The handle lives on the parent, so it stays valid; `this` is only used while we are alive.
  statusHandle_ =
      this->parent()->listenStatus([this](AnimationStatus s) { updateCurveDirection(s); });
}

void CurvedAnimation::updateCurveDirection(AnimationStatus status) {
  if (status == AnimationStatus::dismissed || status == AnimationStatus::completed) {
    curveDirection_.reset();
  } else if (!curveDirection_) {
    // Only the first running status after a rest is kept: forward followed by reverse stays
    // forward, so the value doesn't jump between curves.
    curveDirection_ = status;
  }
}

bool CurvedAnimation::useForwardCurve() const {
  if (!reverseCurve_) return true;
  return curveDirection_.value_or(parent()->status()) != AnimationStatus::reverse;
}

double CurvedAnimation::value() const {
  const CurvePtr& active = useForwardCurve() ? curve_ : reverseCurve_;
  double t = parent()->value();
  // The end points skip the curve; a parent value outside 0..1 makes transform() throw.
  if (t == 0.0 || t == 1.0) return t;
  return active->transform(t);
}

}  // namespace ui
