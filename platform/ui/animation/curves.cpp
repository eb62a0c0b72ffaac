/*
 * Evaluates easing curves. Calls enter through Curve::transform(), which rejects input outside
 * 0..1 and answers both end points itself, so the transformInternal() overrides handle only values
 * strictly in between. Curves that wrap another one hold their own clone and call its transform(),
 * so the same checks apply again at the inner level.
 */
#include "platform/ui/animation/curves.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/runtime/errors.hpp"

namespace ui {

namespace {

// One coordinate of a cubic Bézier at parameter m, with its ends fixed at 0 and 1. For a = 0, b =
// 1, m = 0.5 it gives 0.375 + 0.125 = 0.5.
double evaluateCubic(double a, double b, double m) {
  return 3 * a * (1 - m) * (1 - m) * m + 3 * b * (1 - m) * m * m + m * m * m;
}

// Four parabolas of equal curvature that meet at 1: at t = 1/2.75 the first gives 1 and the second
// 0.25 + 0.75. The offsets 0.75, 0.9375 and 0.984375 are the low points of the rebounds.
double bounce(double t) {
  if (t < 1.0 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

void checkUnit(double v, const char* what) {
  // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
  if (!(v >= 0.0 && v <= 1.0)) {
    throw runtime::ArgumentError(std::string(what) + " must be between 0.0 and 1.0, was " +
                                 std::to_string(v));
  }
}

void checkPeriod(double period) {
  if (!(period > 0.0) || !std::isfinite(period))
    throw runtime::ArgumentError("period must be positive");
}

}  // namespace

double Curve::transform(double t) const {
  checkUnit(t, "parametric value");
  // Some formulas miss the ends: ElasticOutCurve with period 0.4 would give about 1.001 at t = 1,
  // and a Threshold of 0 would give 1 at t = 0.
  if (t == 0.0 || t == 1.0) return t;
  return transformInternal(t);
}

CurvePtr Curve::flipped() const { return std::make_shared<FlippedCurve>(*this); }

CurvePtr Cubic::clone() const { return std::make_shared<Cubic>(*this); }

double Cubic::transformInternal(double t) const {
  // Find the Bézier parameter whose x is t by bisection, then answer its y.
  constexpr double kErrorBound = 0.001;
  double start = 0.0;
  double end = 1.0;
  double midpoint = 0.5;
  // 64 halvings exhaust a double; the cap only matters for control points that make x
  // non-monotonic.
  for (int i = 0; i < 64; ++i) {
    midpoint = (start + end) / 2;
    double estimate = evaluateCubic(a_, c_, midpoint);
    // The tolerance applies to x, so y can be further off where the curve is steep.
    if (std::fabs(t - estimate) < kErrorBound) break;
    if (estimate < t) {
      start = midpoint;
    } else {
      end = midpoint;
    }
  }
  return evaluateCubic(b_, d_, midpoint);
}

Interval::Interval(double begin, double end, const Curve& curve)
    : begin_(begin), end_(end), curve_(curve.clone()) {
  checkUnit(begin, "begin");
  checkUnit(end, "end");
  if (end < begin) throw runtime::ArgumentError("end must not be before begin");
}

Interval::Interval(double begin, double end) : Interval(begin, end, Curves::linear) {}

CurvePtr Interval::clone() const { return std::make_shared<Interval>(*this); }

double Interval::transformInternal(double t) const {
  // An empty interval acts as a step; returning here also avoids dividing by zero.
  if (end_ == begin_) return t < begin_ ? 0.0 : 1.0;
  // With begin 0.2 and end 0.6, t = 0.3 becomes 0.25; clamping keeps values outside the interval
  // acceptable to the inner curve.
  t = std::clamp((t - begin_) / (end_ - begin_), 0.0, 1.0);
  if (t == 0.0 || t == 1.0) return t;
  return curve_->transform(t);
}

Threshold::Threshold(double threshold) : threshold_(threshold) {
  checkUnit(threshold, "threshold");
}

CurvePtr Threshold::clone() const { return std::make_shared<Threshold>(*this); }

double Threshold::transformInternal(double t) const { return t < threshold_ ? 0.0 : 1.0; }

CurvePtr FlippedCurve::clone() const { return std::make_shared<FlippedCurve>(*this); }

double FlippedCurve::transformInternal(double t) const { return 1.0 - curve_->transform(1.0 - t); }

CurvePtr ElasticInCurve::clone() const { return std::make_shared<ElasticInCurve>(*this); }

double ElasticInCurve::transformInternal(double t) const {
  // The constexpr constructor accepts any period, so a bad one surfaces only when a value strictly
  // between 0 and 1 is evaluated.
  checkPeriod(period_);
  double s = period_ / 4.0;
  t = t - 1.0;
  return -std::pow(2.0, 10.0 * t) * std::sin((t - s) * (std::numbers::pi * 2.0) / period_);
}

CurvePtr ElasticOutCurve::clone() const { return std::make_shared<ElasticOutCurve>(*this); }

double ElasticOutCurve::transformInternal(double t) const {
  checkPeriod(period_);
  // The quarter-period shift makes the sine -1 at t = 0, so the curve starts from exactly 0.
  double s = period_ / 4.0;
  return std::pow(2.0, -10.0 * t) * std::sin((t - s) * (std::numbers::pi * 2.0) / period_) + 1.0;
}

CurvePtr ElasticInOutCurve::clone() const { return std::make_shared<ElasticInOutCurve>(*this); }

double ElasticInOutCurve::transformInternal(double t) const {
  checkPeriod(period_);
  double s = period_ / 4.0;
  // Rescales to -1..1; both branches approach 0.5 at the middle, so the halves join.
  t = 2.0 * t - 1.0;
  if (t < 0.0)
    return -0.5 * std::pow(2.0, 10.0 * t) * std::sin((t - s) * (std::numbers::pi * 2.0) / period_);
  return std::pow(2.0, -10.0 * t) * std::sin((t - s) * (std::numbers::pi * 2.0) / period_) * 0.5 +
         1.0;
}

namespace detail {

CurvePtr LinearCurve::clone() const { return std::make_shared<LinearCurve>(*this); }

CurvePtr DecelerateCurve::clone() const { return std::make_shared<DecelerateCurve>(*this); }

double DecelerateCurve::transformInternal(double t) const {
  t = 1.0 - t;
  return 1.0 - t * t;
}

CurvePtr BounceCurve::clone() const { return std::make_shared<BounceCurve>(*this); }

double BounceCurve::transformInternal(double t) const {
  switch (kind_) {
    case BounceKind::in:
      return 1.0 - bounce(1.0 - t);
    case BounceKind::out:
      return bounce(t);
    case BounceKind::inOut:
      break;
  }
  // Each half is a bounce at double speed and half height: t = 0.25 gives (1 - 0.765625) * 0.5,
  // about 0.117.
  if (t < 0.5) return (1.0 - bounce(1.0 - t * 2.0)) * 0.5;
  return bounce(t * 2.0 - 1.0) * 0.5 + 0.5;
}

}  // namespace detail

}  // namespace ui
