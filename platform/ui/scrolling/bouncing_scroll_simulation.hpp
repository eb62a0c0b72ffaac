#pragma once
// A fling that may run past the content's ends and springs back, as on iOS-style lists.
#include <cmath>
#include <memory>

#include "platform/ui/scrolling/friction_simulation.hpp"
#include "platform/ui/scrolling/spring_simulation.hpp"

namespace ui {

class BouncingScrollSimulation : public Simulation {
 public:
  // The fastest a fling may hand over to the spring when it crosses an end.
  static constexpr double kMaxSpringTransferVelocity = 5000.0;

  BouncingScrollSimulation(SpringDescription spring, double position, double velocity,
                           double leadingExtent, double trailingExtent, Tolerance tolerance = {});
  double x(double time) const override;
  double dx(double time) const override;
  bool isDone(double time) const override;
  std::string toString() const override;

 private:
  const Simulation& simulationAt(double time) const;

  double leading_;
  double trailing_;
  std::unique_ptr<FrictionSimulation> friction_;
  std::unique_ptr<Simulation> spring_;
  double springTime_ = INFINITY;
  double timeOffset_ = 0;
};

}  // namespace ui
