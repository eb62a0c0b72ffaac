#pragma once
// A motion over time in one dimension (position, velocity, end), used by flings and springs.
// Times are in seconds from the simulation's start; positions in logical pixels.
#include <string>

namespace ui {

// How close is close enough to stop: differences below these count as none.
struct Tolerance {
  double distance = 1e-3;
  double time = 1e-3;
  double velocity = 1e-3;
  // The tolerance of a screen: one physical pixel, and one pixel per 50 ms.
  static Tolerance forDevicePixelRatio(double devicePixelRatio);
};

class Simulation {
 public:
  explicit Simulation(Tolerance tolerance = {}) : tolerance_(tolerance) {}
  virtual ~Simulation() = default;
  virtual double x(double time) const = 0;
  virtual double dx(double time) const = 0;
  virtual bool isDone(double time) const = 0;
  virtual std::string toString() const = 0;
  const Tolerance& tolerance() const { return tolerance_; }
  void setTolerance(Tolerance t) { tolerance_ = t; }

 private:
  Tolerance tolerance_;
};

// Whether a and b differ by no more than epsilon.
bool nearEqual(double a, double b, double epsilon);
bool nearZero(double a, double epsilon);

}  // namespace ui
