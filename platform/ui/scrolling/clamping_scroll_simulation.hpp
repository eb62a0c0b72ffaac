#pragma once
// A fling that slows down along a spline and stops, as on Android-style lists. The caller clamps
// it at the content's ends.
#include "platform/ui/scrolling/simulation.hpp"

namespace ui {

class ClampingScrollSimulation : public Simulation {
 public:
  ClampingScrollSimulation(double position, double velocity, double friction = 0.015,
                           Tolerance tolerance = {});
  double x(double time) const override;
  double dx(double time) const override;
  bool isDone(double time) const override;
  std::string toString() const override;
  double duration() const { return duration_; }
  double distance() const { return distance_; }

 private:
  double position_;
  double velocity_;
  double duration_ = 0;
  double distance_ = 0;
};

}  // namespace ui
