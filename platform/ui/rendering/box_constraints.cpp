/*
 * The longer BoxConstraints operations: fitting a size while trying to keep its proportions, and
 * deriving new ranges by shrinking, clamping or pinning. They return new values and leave the
 * object as it was. enforce and tighten use std::clamp, which requires a low bound no greater than
 * the high one.
 */
#include "platform/ui/rendering/box_constraints.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ui {

BoxConstraints BoxConstraints::tightForFinite(double width, double height) {
  bool w = std::isfinite(width), h = std::isfinite(height);
  // A side that is infinite or NaN is left open, from 0 to infinity.
  return {w ? width : 0, w ? width : kInfinity, h ? height : 0, h ? height : kInfinity};
}

bool BoxConstraints::isNormalized() const {
  // NaN in any field fails too, since its comparisons are false.
  return minWidth >= 0 && minWidth <= maxWidth && minHeight >= 0 && minHeight <= maxHeight;
}

std::string BoxConstraints::toString() const {
  auto f = [](double v) {
    return std::isinf(v) ? std::string("Infinity") : fmt::format("{:.1f}", v);
  };
  if (minWidth == maxWidth && minHeight == maxHeight)
    return "BoxConstraints(w=" + f(minWidth) + ", h=" + f(minHeight) + ")";
  return "BoxConstraints(" + f(minWidth) + "<=w<=" + f(maxWidth) + ", " + f(minHeight) +
         "<=h<=" + f(maxHeight) + ")";
}

Size BoxConstraints::constrainSizeAndAttemptToPreserveAspectRatio(Size s) const {
  if (isTight()) return smallest();
  double width = s.width, height = s.height;
  // A side of zero or less gives no usable ratio.
  if (width <= 0 || height <= 0) return constrain(s);
  double aspect = width / height;
  if (width > maxWidth) {
    width = maxWidth;
    height = width / aspect;
  }
  if (height > maxHeight) {
    height = maxHeight;
    width = height * aspect;
  }
  if (width < minWidth) {
    width = minWidth;
    height = width / aspect;
  }
  if (height < minHeight) {
    height = minHeight;
    width = height * aspect;
  }
  // Raising a side to its minimum can push the other past its maximum, and then the limits win
  // over the ratio. With width 0 to 100 and height 80 to 100, 200 x 100 becomes 100 x 50, then 160
  // x 80, and ends as 100 x 80.
  return constrain({width, height});
}

BoxConstraints BoxConstraints::deflate(const EdgeInsets& e) const {
  double h = e.horizontal(), v = e.vertical();
  double minW = std::max(0.0, minWidth - h), minH = std::max(0.0, minHeight - v);
  // The maximum is kept at or above the new minimum.
  return {minW, std::max(minW, maxWidth - h), minH, std::max(minH, maxHeight - v)};
}

BoxConstraints BoxConstraints::enforce(const BoxConstraints& o) const {
  return {std::clamp(minWidth, o.minWidth, o.maxWidth),
          std::clamp(maxWidth, o.minWidth, o.maxWidth),
          std::clamp(minHeight, o.minHeight, o.maxHeight),
          std::clamp(maxHeight, o.minHeight, o.maxHeight)};
}

BoxConstraints BoxConstraints::tighten(std::optional<double> width,
                                       std::optional<double> height) const {
  double w0 = minWidth, w1 = maxWidth, h0 = minHeight, h1 = maxHeight;
  if (width) w0 = w1 = std::clamp(*width, minWidth, maxWidth);
  if (height) h0 = h1 = std::clamp(*height, minHeight, maxHeight);
  return {w0, w1, h0, h1};
}

}  // namespace ui
