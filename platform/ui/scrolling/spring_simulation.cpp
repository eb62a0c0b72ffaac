/*
 * Solves the motion of a damped spring in closed form, so position and velocity at a given time
 * come from a formula rather than from stepping. SpringSimulation hands the displacement start -
 * end to Solution, which picks one of three formulas by the amount of damping and fixes its
 * constants once; x and dx then just evaluate it. The end is added back to the displacement in x
 * and plays no part in dx. ScrollSpringSimulation changes x alone, returning the exact end as soon
 * as isDone holds.
 */
#include "platform/ui/scrolling/spring_simulation.hpp"

#include <fmt/format.h>

#include <cmath>

#include "platform/runtime/errors.hpp"

namespace ui {

// With mass 1, stiffness 100 and ratio 1 the damping is 2 * sqrt(100) = 20; the default damping of
// 10 is therefore ratio 0.5.
SpringDescription SpringDescription::withDampingRatio(double mass, double stiffness, double ratio) {
  return {mass, stiffness, ratio * 2.0 * std::sqrt(mass * stiffness)};
}

// x(t) of the displacement from the end, for each kind of damping.
class SpringSimulation::Solution {
 public:
  Solution(const SpringDescription& s, double distance, double velocity) {
    // The comparisons are negated so that NaN, which fails every comparison, is refused as well.
    if (!(s.mass > 0) || !(s.stiffness > 0) || !(s.damping >= 0) || !std::isfinite(distance) ||
        !std::isfinite(velocity))
      throw runtime::ArgumentError(
          "a spring needs a positive mass and stiffness, and finite start values");
    // The sign decides the formula. For mass 1 and stiffness 100, damping 20 gives 0 (critical)
    // and damping 10 gives 100 - 400 = -300 (underdamped).
    double cmk = s.damping * s.damping - 4 * s.mass * s.stiffness;
    if (cmk == 0.0) {
      type_ = SpringType::criticallyDamped;
      r_ = -s.damping / (2.0 * s.mass);
      c1_ = distance;
      // Makes dx(0), which is r_ * c1_ + c2_, equal the start velocity.
      c2_ = velocity - r_ * distance;
    } else if (cmk > 0.0) {
      type_ = SpringType::overDamped;
      r1_ = (-s.damping - std::sqrt(cmk)) / (2.0 * s.mass);
      r2_ = (-s.damping + std::sqrt(cmk)) / (2.0 * s.mass);
      // Solves c1 + c2 = distance together with r1 * c1 + r2 * c2 = velocity. The roots differ
      // because cmk is positive here.
      c2_ = (velocity - r1_ * distance) / (r2_ - r1_);
      c1_ = distance - c2_;
    } else {
      type_ = SpringType::underDamped;
      w_ = std::sqrt(4.0 * s.mass * s.stiffness - s.damping * s.damping) / (2.0 * s.mass);
      r_ = -s.damping / (2.0 * s.mass);
      c1_ = distance;
      c2_ = (velocity - r_ * distance) / w_;
    }
  }
  SpringType type() const { return type_; }
  double x(double t) const {
    switch (type_) {
      case SpringType::criticallyDamped:
        return (c1_ + c2_ * t) * std::exp(r_ * t);
      case SpringType::overDamped:
        return c1_ * std::exp(r1_ * t) + c2_ * std::exp(r2_ * t);
      case SpringType::underDamped:
        return std::exp(r_ * t) * (c1_ * std::cos(w_ * t) + c2_ * std::sin(w_ * t));
    }
    return 0;
  }
  double dx(double t) const {
    switch (type_) {
      case SpringType::criticallyDamped: {
        double power = std::exp(r_ * t);
        return r_ * (c1_ + c2_ * t) * power + c2_ * power;
      }
      case SpringType::overDamped:
        return c1_ * r1_ * std::exp(r1_ * t) + c2_ * r2_ * std::exp(r2_ * t);
      case SpringType::underDamped: {
        double power = std::exp(r_ * t);
        double cosine = std::cos(w_ * t), sine = std::sin(w_ * t);
        return power * (c2_ * w_ * cosine - c1_ * w_ * sine) +
               r_ * power * (c2_ * sine + c1_ * cosine);
      }
    }
    return 0;
  }

 private:
  SpringType type_ = SpringType::criticallyDamped;
  double r_ = 0, r1_ = 0, r2_ = 0, w_ = 0, c1_ = 0, c2_ = 0;
};

SpringSimulation::SpringSimulation(SpringDescription spring, double start, double end,
                                   double velocity, Tolerance tolerance)
    : Simulation(tolerance),
      end_(end),
      solution_(std::make_unique<Solution>(spring, start - end, velocity)) {}

SpringSimulation::~SpringSimulation() = default;

SpringType SpringSimulation::type() const { return solution_->type(); }

double SpringSimulation::x(double time) const { return end_ + solution_->x(time); }

double SpringSimulation::dx(double time) const { return solution_->dx(time); }

// Both tests are needed: an underdamped spring crosses its end at speed, where the displacement
// alone would look finished.
bool SpringSimulation::isDone(double time) const {
  return nearZero(solution_->x(time), tolerance().distance) &&
         nearZero(solution_->dx(time), tolerance().velocity);
}

std::string SpringSimulation::toString() const {
  return fmt::format("SpringSimulation(end: {:.1f})", end_);
}

double ScrollSpringSimulation::x(double time) const {
  return isDone(time) ? end() : SpringSimulation::x(time);
}

}  // namespace ui
