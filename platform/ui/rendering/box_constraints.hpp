/*
 * Holds a minimum and a maximum for width and height and tells which sizes fit between them.
 * Factories build the usual ranges, the constrain methods clamp a size into them, and methods such
 * as deflate and enforce derive new constraints from old ones. The fields are public and
 * construction checks nothing, so isNormalized is there to tell whether the ranges are valid. A
 * side without an upper limit has kInfinity as its maximum.
 */
#pragma once
// Layout constraints: the sizes a box may take.
#include <optional>
#include <string>

#include "platform/ui/foundation/geometry.hpp"

namespace ui {

// Base of the constraint kinds (box constraints here, sliver constraints for scrolling).
class Constraints {
 public:
  virtual ~Constraints() = default;
  virtual bool isTight() const = 0;
  virtual bool isNormalized() const = 0;
  virtual std::string toString() const = 0;
  // Lets derived kinds default their own comparison (there is nothing to compare here).
  bool operator==(const Constraints&) const = default;
};

class BoxConstraints final : public Constraints {
 public:
  double minWidth = 0;
  double maxWidth = kInfinity;
  double minHeight = 0;
  double maxHeight = kInfinity;

  constexpr BoxConstraints() = default;
  constexpr BoxConstraints(double minW, double maxW, double minH, double maxH)
      : minWidth(minW), maxWidth(maxW), minHeight(minH), maxHeight(maxH) {}
  // A plain aggregate, so that callers can name just the fields they set; BoxConstraints has
  // constructors and a virtual base, which rule out designated initializers.
  struct Args {
    double minWidth = 0;
    double maxWidth = kInfinity;
    double minHeight = 0;
    double maxHeight = kInfinity;
  };
  // BoxConstraints::of({.maxWidth = 100})
  static constexpr BoxConstraints of(Args a) {
    return {a.minWidth, a.maxWidth, a.minHeight, a.maxHeight};
  }
  static constexpr BoxConstraints tight(Size s) { return {s.width, s.width, s.height, s.height}; }
  // An unset side is left open, from 0 to infinity. An infinite value that is passed in stays
  // tight at infinity, unlike in tightForFinite.
  static constexpr BoxConstraints tightFor(std::optional<double> width = std::nullopt,
                                           std::optional<double> height = std::nullopt) {
    return {width.value_or(0), width.value_or(kInfinity), height.value_or(0),
            height.value_or(kInfinity)};
  }
  // Tight in each dimension that is finite.
  static BoxConstraints tightForFinite(double width = kInfinity, double height = kInfinity);
  static constexpr BoxConstraints loose(Size s) { return {0, s.width, 0, s.height}; }
  // An unset side is tight at infinity, its minimum included, so the result demands all the room
  // there is; enforce brings it back into a finite range.
  static constexpr BoxConstraints expand(std::optional<double> width = std::nullopt,
                                         std::optional<double> height = std::nullopt) {
    return {width.value_or(kInfinity), width.value_or(kInfinity), height.value_or(kInfinity),
            height.value_or(kInfinity)};
  }

  bool isTight() const override { return hasTightWidth() && hasTightHeight(); }
  bool isNormalized() const override;
  std::string toString() const override;

  // A range whose minimum lies above its maximum counts as tight as well.
  constexpr bool hasTightWidth() const { return minWidth >= maxWidth; }
  constexpr bool hasTightHeight() const { return minHeight >= maxHeight; }
  bool hasBoundedWidth() const { return maxWidth < kInfinity; }
  bool hasBoundedHeight() const { return maxHeight < kInfinity; }
  // Asks about the minimum: the box is forced to be infinite, not merely allowed to be.
  bool hasInfiniteWidth() const { return minWidth >= kInfinity; }
  bool hasInfiniteHeight() const { return minHeight >= kInfinity; }
  // The default argument of infinity is cut down to the maximum, so an unbounded side comes out
  // infinite.
  constexpr Size biggest() const { return {constrainWidth(), constrainHeight()}; }
  constexpr Size smallest() const { return {constrainWidth(0), constrainHeight(0)}; }

  // The minimum is tested first and wins when the range is reversed. With 50 to 100, a width of 30
  // becomes 50 and 130 becomes 100.
  constexpr double constrainWidth(double width = kInfinity) const {
    return width < minWidth ? minWidth : (width > maxWidth ? maxWidth : width);
  }
  constexpr double constrainHeight(double height = kInfinity) const {
    return height < minHeight ? minHeight : (height > maxHeight ? maxHeight : height);
  }
  constexpr Size constrain(Size s) const {
    return {constrainWidth(s.width), constrainHeight(s.height)};
  }
  constexpr Size constrainDimensions(double w, double h) const {
    return {constrainWidth(w), constrainHeight(h)};
  }
  Size constrainSizeAndAttemptToPreserveAspectRatio(Size s) const;
  // Both ends are included and the comparison has no tolerance for rounding.
  bool isSatisfiedBy(Size s) const {
    return minWidth <= s.width && s.width <= maxWidth && minHeight <= s.height &&
           s.height <= maxHeight;
  }

  // Shrinks by the insets (negative insets grow); never below zero.
  BoxConstraints deflate(const EdgeInsets& e) const;
  BoxConstraints loosen() const { return {0, maxWidth, 0, maxHeight}; }
  // These constraints, clamped into `other`.
  BoxConstraints enforce(const BoxConstraints& other) const;
  // A given side is clamped into the present range before it is fixed: asking for 300 within 0 to
  // 200 gives exactly 200.
  BoxConstraints tighten(std::optional<double> width = std::nullopt,
                         std::optional<double> height = std::nullopt) const;
  BoxConstraints widthConstraints() const { return {minWidth, maxWidth, 0, kInfinity}; }
  BoxConstraints heightConstraints() const { return {0, kInfinity, minHeight, maxHeight}; }
  BoxConstraints flipped() const { return {minHeight, maxHeight, minWidth, maxWidth}; }
  // The result is not normalized: a new minimum above the kept maximum stays that way.
  BoxConstraints copyWith(std::optional<double> minW, std::optional<double> maxW,
                          std::optional<double> minH, std::optional<double> maxH) const {
    return {minW.value_or(minWidth), maxW.value_or(maxWidth), minH.value_or(minHeight),
            maxH.value_or(maxHeight)};
  }

  constexpr bool operator==(const BoxConstraints& o) const {
    return minWidth == o.minWidth && maxWidth == o.maxWidth && minHeight == o.minHeight &&
           maxHeight == o.maxHeight;
  }
};

}  // namespace ui
