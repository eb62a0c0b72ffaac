#pragma once
// Damped springs: a mass pulled towards an end position.
#include <memory>

#include "platform/ui/scrolling/simulation.hpp"

namespace ui {

struct SpringDescription {
  double mass = 1;
  double stiffness = 100;
  double damping = 10;
  // damping = ratio * 2 * sqrt(mass * stiffness); ratio 1 is critical damping.
  static SpringDescription withDampingRatio(double mass, double stiffness, double ratio = 1.0);
};

enum class SpringType { criticallyDamped, underDamped, overDamped };

// The spring's position relative to `end`: starts at `start` with `velocity`.
class SpringSimulation : public Simulation {
 public:
  SpringSimulation(SpringDescription spring, double start, double end, double velocity,
                   Tolerance tolerance = {});
  ~SpringSimulation() override;
  double x(double time) const override;
  double dx(double time) const override;
  bool isDone(double time) const override;
  std::string toString() const override;
  SpringType type() const;

 protected:
  double end() const { return end_; }

 private:
  class Solution;
  double end_;
  std::unique_ptr<Solution> solution_;
};

// A spring that stops dead at its end instead of oscillating through it (overscroll snap-back).
class ScrollSpringSimulation : public SpringSimulation {
 public:
  using SpringSimulation::SpringSimulation;
  double x(double time) const override;
};

}  // namespace ui
