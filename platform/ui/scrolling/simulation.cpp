/*
 * Derives stopping tolerances from a screen's pixel ratio and compares doubles within a tolerance.
 */
#include "platform/ui/scrolling/simulation.hpp"

#include <cmath>

namespace ui {

Tolerance Tolerance::forDevicePixelRatio(double dpr) {
  if (!(dpr > 0) || !std::isfinite(dpr)) dpr = 1.0;
  return {1.0 / dpr, 1e-3, 1.0 / (0.050 * dpr)};
}

bool nearEqual(double a, double b, double epsilon) {
  if (std::isnan(a) || std::isnan(b)) return false;
  // Needed for equal infinities and a zero epsilon, which the strict comparisons below would
  // reject.
  if (a == b) return true;
  return (a > b - epsilon) && (a < b + epsilon);
}

bool nearZero(double a, double epsilon) { return nearEqual(a, 0.0, epsilon); }

}  // namespace ui
