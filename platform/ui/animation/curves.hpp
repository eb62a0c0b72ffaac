#pragma once

#include <memory>

namespace ui {

class Curve;
using CurvePtr = std::shared_ptr<const Curve>;

// A mapping of the unit interval onto itself (it may overshoot in between): transform(0) is 0 and
// transform(1) is 1. Arguments outside 0..1 (or NaN) are an ArgumentError.
class Curve {
 public:
  constexpr Curve() = default;

  double transform(double t) const;
  // A copy that can be kept (curves are passed by reference and stored as CurvePtr).
  virtual CurvePtr clone() const = 0;
  // The same curve run backwards: 1 - transform(1 - t).
  CurvePtr flipped() const;

 protected:
  // Curves are owned through CurvePtr (whose deleter knows the real type) or are constants, so
  // the destructor need not be virtual; keeping it trivial lets the standard curves be constexpr.
  ~Curve() = default;
  constexpr Curve(const Curve&) = default;
  // Only called for 0 < t < 1.
  virtual double transformInternal(double t) const = 0;
};

// A cubic Bézier from (0,0) to (1,1) with control points (a,b) and (c,d). The x coordinates a and
// c must lie in 0..1 for the curve to be a function of t.
class Cubic final : public Curve {
 public:
  constexpr Cubic(double a, double b, double c, double d) : a_(a), b_(b), c_(c), d_(d) {}
  CurvePtr clone() const override;
  double a() const { return a_; }
  double b() const { return b_; }
  double c() const { return c_; }
  double d() const { return d_; }

 protected:
  double transformInternal(double t) const override;

 private:
  double a_, b_, c_, d_;
};

// 0 before begin, 1 after end, and `curve` stretched over begin..end (0 <= begin <= end <= 1).
class Interval final : public Curve {
 public:
  Interval(double begin, double end, const Curve& curve);
  Interval(double begin, double end);
  CurvePtr clone() const override;
  double begin() const { return begin_; }
  double end() const { return end_; }

 protected:
  double transformInternal(double t) const override;

 private:
  double begin_, end_;
  CurvePtr curve_;
};

// 0 until the threshold, 1 from it on.
class Threshold final : public Curve {
 public:
  explicit Threshold(double threshold);
  CurvePtr clone() const override;

 protected:
  double transformInternal(double t) const override;

 private:
  double threshold_;
};

// 1 - curve(1 - t).
class FlippedCurve final : public Curve {
 public:
  explicit FlippedCurve(const Curve& curve) : curve_(curve.clone()) {}
  CurvePtr clone() const override;

 protected:
  double transformInternal(double t) const override;

 private:
  CurvePtr curve_;
};

// An oscillation that overshoots and settles; `period` in units of t.
class ElasticInCurve final : public Curve {
 public:
  constexpr explicit ElasticInCurve(double period = 0.4) : period_(period) {}
  CurvePtr clone() const override;

 protected:
  double transformInternal(double t) const override;

 private:
  double period_;
};

class ElasticOutCurve final : public Curve {
 public:
  constexpr explicit ElasticOutCurve(double period = 0.4) : period_(period) {}
  CurvePtr clone() const override;

 protected:
  double transformInternal(double t) const override;

 private:
  double period_;
};

class ElasticInOutCurve final : public Curve {
 public:
  constexpr explicit ElasticInOutCurve(double period = 0.4) : period_(period) {}
  CurvePtr clone() const override;

 protected:
  double transformInternal(double t) const override;

 private:
  double period_;
};

namespace detail {

class LinearCurve final : public Curve {
 public:
  constexpr LinearCurve() = default;
  CurvePtr clone() const override;

 protected:
  double transformInternal(double t) const override { return t; }
};

// 1 - (1 - t)^2: starts fast and slows down.
class DecelerateCurve final : public Curve {
 public:
  constexpr DecelerateCurve() = default;
  CurvePtr clone() const override;

 protected:
  double transformInternal(double t) const override;
};

enum class BounceKind { in, out, inOut };

class BounceCurve final : public Curve {
 public:
  constexpr explicit BounceCurve(BounceKind kind) : kind_(kind) {}
  CurvePtr clone() const override;

 protected:
  double transformInternal(double t) const override;

 private:
  BounceKind kind_;
};

}  // namespace detail

// The toolkit's standard curves.
namespace Curves {
inline constexpr detail::LinearCurve linear{};
inline constexpr detail::DecelerateCurve decelerate{};
inline constexpr Cubic fastLinearToSlowEaseIn{0.18, 1.0, 0.04, 1.0};
inline constexpr Cubic ease{0.25, 0.1, 0.25, 1.0};
inline constexpr Cubic easeIn{0.42, 0.0, 1.0, 1.0};
inline constexpr Cubic easeInToLinear{0.67, 0.03, 0.65, 0.09};
inline constexpr Cubic easeInSine{0.47, 0.0, 0.745, 0.715};
inline constexpr Cubic easeInQuad{0.55, 0.085, 0.68, 0.53};
inline constexpr Cubic easeInCubic{0.55, 0.055, 0.675, 0.19};
inline constexpr Cubic easeInBack{0.6, -0.28, 0.735, 0.045};
inline constexpr Cubic easeOut{0.0, 0.0, 0.58, 1.0};
inline constexpr Cubic linearToEaseOut{0.35, 0.91, 0.33, 0.97};
inline constexpr Cubic easeOutSine{0.39, 0.575, 0.565, 1.0};
inline constexpr Cubic easeOutQuad{0.25, 0.46, 0.45, 0.94};
inline constexpr Cubic easeOutCubic{0.215, 0.61, 0.355, 1.0};
inline constexpr Cubic easeOutBack{0.175, 0.885, 0.32, 1.275};
inline constexpr Cubic easeInOut{0.42, 0.0, 0.58, 1.0};
inline constexpr Cubic easeInOutSine{0.445, 0.05, 0.55, 0.95};
inline constexpr Cubic easeInOutQuad{0.455, 0.03, 0.515, 0.955};
inline constexpr Cubic easeInOutCubic{0.645, 0.045, 0.355, 1.0};
inline constexpr Cubic easeInOutBack{0.68, -0.55, 0.265, 1.55};
inline constexpr Cubic fastOutSlowIn{0.4, 0.0, 0.2, 1.0};
inline constexpr Cubic slowMiddle{0.15, 0.85, 0.85, 0.15};
inline constexpr detail::BounceCurve bounceIn{detail::BounceKind::in};
inline constexpr detail::BounceCurve bounceOut{detail::BounceKind::out};
inline constexpr detail::BounceCurve bounceInOut{detail::BounceKind::inOut};
inline constexpr ElasticInCurve elasticIn{};
inline constexpr ElasticOutCurve elasticOut{};
inline constexpr ElasticInOutCurve elasticInOut{};
}  // namespace Curves

}  // namespace ui
