#pragma once
// Motion slowed by friction: the velocity is multiplied by `drag` every second.
#include "platform/ui/scrolling/simulation.hpp"

namespace ui {

class FrictionSimulation : public Simulation {
 public:
  // drag in (0, 1): the fraction of the velocity left after one second.
  FrictionSimulation(double drag, double position, double velocity, Tolerance tolerance = {});
  double x(double time) const override;
  double dx(double time) const override;
  bool isDone(double time) const override;
  std::string toString() const override;
  // Where the motion comes to rest.
  double finalX() const;
  // When the motion passes x; infinity when it never does.
  double timeAtX(double x) const;

 private:
  double drag_;
  double dragLog_;
  double x_;
  double v_;
};

// Friction that stops at either bound.
class BoundedFrictionSimulation : public FrictionSimulation {
 public:
  BoundedFrictionSimulation(double drag, double position, double velocity, double minX,
                            double maxX);
  double x(double time) const override;
  bool isDone(double time) const override;

 private:
  double minX_;
  double maxX_;
};

}  // namespace ui
