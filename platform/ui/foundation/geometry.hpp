/*
 * Defines small value types that compute their results without side effects, apart from the two
 * compound assignments of Offset. An Offset and a Size combine into a Rect, EdgeInsets shrink or
 * grow a Rect or a Size, and an RRect joins a Rect with a BorderRadius. Nothing is validated on
 * construction, so inverted rectangles and negative sizes or insets can occur; a few methods clamp
 * them and the others carry them through. Interpolation comes down to lerpDouble, applied field by
 * field and reached through the free lerp overloads at the end.
 */
#pragma once
// Basic 2-D geometry in logical pixels: offsets, sizes, rectangles, insets, radii.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace ui {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Linear interpolation between two doubles (t outside 0..1 extrapolates).
constexpr double lerpDouble(double a, double b, double t) { return a + (b - a) * t; }

// Offset, Size and Alignment have constructors, not only aggregate initialisation: the code is
// written Offset(x, y), and clang (the sanitizer and fuzzing compiler) does not yet take
// parentheses for an aggregate.
struct Offset {
  double dx = 0;
  double dy = 0;

  constexpr Offset() = default;
  constexpr Offset(double dx, double dy) : dx(dx), dy(dy) {}

  static constexpr Offset zero() { return {0, 0}; }

  // hypot avoids overflow in the intermediate squares. To compare two distances, distanceSquared()
  // is enough and saves the root.
  double distance() const { return std::hypot(dx, dy); }
  double distanceSquared() const { return dx * dx + dy * dy; }
  constexpr Offset translate(double x, double y) const { return {dx + x, dy + y}; }
  constexpr Offset scale(double sx, double sy) const { return {dx * sx, dy * sy}; }
  bool isFinite() const { return std::isfinite(dx) && std::isfinite(dy); }

  constexpr Offset operator+(Offset o) const { return {dx + o.dx, dy + o.dy}; }
  constexpr Offset operator-(Offset o) const { return {dx - o.dx, dy - o.dy}; }
  constexpr Offset operator-() const { return {-dx, -dy}; }
  constexpr Offset operator*(double k) const { return {dx * k, dy * k}; }
  // A zero divisor does not throw; under IEEE arithmetic the result is infinite, or NaN for 0 / 0.
  constexpr Offset operator/(double k) const { return {dx / k, dy / k}; }
  constexpr Offset& operator+=(Offset o) {
    dx += o.dx;
    dy += o.dy;
    return *this;
  }
  constexpr Offset& operator-=(Offset o) {
    dx -= o.dx;
    dy -= o.dy;
    return *this;
  }
  // Exact comparison with no tolerance: values that differ by rounding are unequal, and a NaN
  // field makes an offset unequal even to itself.
  constexpr bool operator==(const Offset&) const = default;

  // t is not clamped: from dx 0 to dx 10, t = 1.2 gives 12. Rounding can leave the result at t = 1
  // slightly off b; Tween avoids that by returning its end points directly.
  static constexpr Offset lerp(Offset a, Offset b, double t) {
    return {lerpDouble(a.dx, b.dx, t), lerpDouble(a.dy, b.dy, t)};
  }
  std::string toString() const;
};

struct Size {
  double width = 0;
  double height = 0;

  constexpr Size() = default;
  constexpr Size(double width, double height) : width(width), height(height) {}

  static constexpr Size zero() { return {0, 0}; }
  // Both sides are infinite, so isFinite() is false; test that before arithmetic such as infinity
  // minus infinity, which gives NaN.
  static constexpr Size infinite() { return {kInfinity, kInfinity}; }
  static constexpr Size square(double d) { return {d, d}; }

  // One side at or below zero is enough: 0 x 5 is empty, and so is a negative size left by a
  // subtraction.
  constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
  bool isFinite() const { return std::isfinite(width) && std::isfinite(height); }
  constexpr double shortestSide() const { return width < height ? width : height; }
  constexpr double longestSide() const { return width > height ? width : height; }
  // A zero height answers 0 instead of dividing, so 0 can mean either no width or no height.
  constexpr double aspectRatio() const { return height != 0 ? width / height : 0; }
  // True if the offset lies inside [0,width) x [0,height).
  constexpr bool contains(Offset p) const {
    return p.dx >= 0 && p.dx < width && p.dy >= 0 && p.dy < height;
  }
  // The origin places the box in outer coordinates: a 100 x 40 size at origin (10, 20) has its
  // centre at (60, 40).
  constexpr Offset center(Offset origin = {}) const {
    return {origin.dx + width / 2, origin.dy + height / 2};
  }
  constexpr Offset bottomRight(Offset origin = {}) const {
    return {origin.dx + width, origin.dy + height};
  }

  constexpr Size operator+(Size o) const { return {width + o.width, height + o.height}; }
  // Not clamped, so a side can become negative; EdgeInsets::deflateSize() is the variant that
  // stops at zero.
  constexpr Size operator-(Size o) const { return {width - o.width, height - o.height}; }
  constexpr Size operator*(double k) const { return {width * k, height * k}; }
  constexpr Size operator/(double k) const { return {width / k, height / k}; }
  constexpr bool operator==(const Size&) const = default;

  static constexpr Size lerp(Size a, Size b, double t) {
    return {lerpDouble(a.width, b.width, t), lerpDouble(a.height, b.height, t)};
  }
  std::string toString() const;
};

// An axis-aligned rectangle stored by its edges.
struct Rect {
  // The edges are not kept in order. If right is less than left, width() is negative and isEmpty()
  // is true.
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  static constexpr Rect fromLTRB(double l, double t, double r, double b) { return {l, t, r, b}; }
  // Converts to edges: left 10, top 20, width 30, height 40 is stored as 10, 20, 40, 60.
  static constexpr Rect fromLTWH(double l, double t, double w, double h) {
    return {l, t, l + w, t + h};
  }
  static constexpr Rect fromOffsetSize(Offset o, Size s) {
    return fromLTWH(o.dx, o.dy, s.width, s.height);
  }
  // Takes two opposite corners in either order and sorts each axis: (5, 1) and (2, 8) give 2, 1,
  // 5, 8.
  static constexpr Rect fromPoints(Offset a, Offset b) {
    return {a.dx < b.dx ? a.dx : b.dx, a.dy < b.dy ? a.dy : b.dy, a.dx > b.dx ? a.dx : b.dx,
            a.dy > b.dy ? a.dy : b.dy};
  }
  static constexpr Rect fromCenter(Offset c, double w, double h) {
    return {c.dx - w / 2, c.dy - h / 2, c.dx + w / 2, c.dy + h / 2};
  }
  static constexpr Rect zero() { return {}; }

  constexpr double width() const { return right - left; }
  constexpr double height() const { return bottom - top; }
  constexpr Size size() const { return {width(), height()}; }
  constexpr Offset topLeft() const { return {left, top}; }
  constexpr Offset topRight() const { return {right, top}; }
  constexpr Offset bottomLeft() const { return {left, bottom}; }
  constexpr Offset bottomRight() const { return {right, bottom}; }
  constexpr Offset center() const { return {(left + right) / 2, (top + bottom) / 2}; }
  // Covers inverted rectangles as well as those without area, which is how a failed intersect() is
  // recognised.
  constexpr bool isEmpty() const { return left >= right || top >= bottom; }
  // Half-open: the left and top edges are inside, the right and bottom edges are not.
  constexpr bool contains(Offset p) const {
    return p.dx >= left && p.dx < right && p.dy >= top && p.dy < bottom;
  }
  // Strict comparisons, so rectangles that only share an edge, such as 0..10 and 10..20, do not
  // overlap. A zero-width rectangle strictly inside the other still counts as overlapping.
  constexpr bool overlaps(const Rect& o) const {
    return right > o.left && o.right > left && bottom > o.top && o.bottom > top;
  }

  constexpr Rect shift(Offset o) const {
    return {left + o.dx, top + o.dy, right + o.dx, bottom + o.dy};
  }
  constexpr Rect translate(double x, double y) const { return shift({x, y}); }
  // Moves every edge by d, so width and height each grow by 2 * d.
  constexpr Rect inflate(double d) const { return {left - d, top - d, right + d, bottom + d}; }
  // Deflating by more than half a side inverts the rectangle: 0..10 deflated by 6 becomes 6..4,
  // with width -2.
  constexpr Rect deflate(double d) const { return inflate(-d); }
  // Takes the larger of the near edges and the smaller of the far ones. Disjoint inputs give an
  // inverted result: 0..10 and 20..30 yield left 20 and right 10, so check isEmpty() before using
  // the width.
  constexpr Rect intersect(const Rect& o) const {
    return {left > o.left ? left : o.left, top > o.top ? top : o.top,
            right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
  }
  // The bounding box of both. Empty rectangles are not skipped: including Rect::zero() pulls the
  // origin into the result, so start a running union from a real rectangle.
  constexpr Rect expandToInclude(const Rect& o) const {
    return {left < o.left ? left : o.left, top < o.top ? top : o.top,
            right > o.right ? right : o.right, bottom > o.bottom ? bottom : o.bottom};
  }
  constexpr bool operator==(const Rect&) const = default;

  static constexpr Rect lerp(const Rect& a, const Rect& b, double t) {
    return {lerpDouble(a.left, b.left, t), lerpDouble(a.top, b.top, t),
            lerpDouble(a.right, b.right, t), lerpDouble(a.bottom, b.bottom, t)};
  }
  std::string toString() const;
};

// Insets on the four sides of a box.
struct EdgeInsets {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  static constexpr EdgeInsets zero() { return {}; }
  static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }
  // Each argument is applied to both opposite sides, so symmetric(8, 4) adds 16 to a width and 8
  // to a height.
  static constexpr EdgeInsets symmetric(double horizontal = 0, double vertical = 0) {
    return {horizontal, vertical, horizontal, vertical};
  }
  static constexpr EdgeInsets fromLTRB(double l, double t, double r, double b) {
    return {l, t, r, b};
  }
  // Designated-initialiser friendly: EdgeInsets::only({.top = 8}).
  struct Sides {
    double left = 0, top = 0, right = 0, bottom = 0;
  };
  static constexpr EdgeInsets only(Sides s) { return {s.left, s.top, s.right, s.bottom}; }

  constexpr double horizontal() const { return left + right; }
  constexpr double vertical() const { return top + bottom; }
  // How far deflateRect() moves the top left corner of a rectangle.
  constexpr Offset topLeft() const { return {left, top}; }
  // The space the insets take up around empty content: 8 on all sides gives 16 x 16.
  constexpr Size collapsedSize() const { return {horizontal(), vertical()}; }
  constexpr bool isNonNegative() const {
    return left >= 0 && top >= 0 && right >= 0 && bottom >= 0;
  }

  // The with methods return a copy with one side replaced; the original keeps its value.
  constexpr EdgeInsets withLeft(double v) const { return {v, top, right, bottom}; }
  constexpr EdgeInsets withTop(double v) const { return {left, v, right, bottom}; }
  constexpr EdgeInsets withRight(double v) const { return {left, top, v, bottom}; }
  constexpr EdgeInsets withBottom(double v) const { return {left, top, right, v}; }

  // Not clamped, unlike deflateSize(): a 0..10 span with 8 on both sides becomes 8..2, which is
  // inverted.
  constexpr Rect deflateRect(const Rect& r) const {
    return {r.left + left, r.top + top, r.right - right, r.bottom - bottom};
  }
  // Undoes deflateRect() with the same insets, apart from rounding.
  constexpr Rect inflateRect(const Rect& r) const {
    return {r.left - left, r.top - top, r.right + right, r.bottom + bottom};
  }
  // Never returns a negative size.
  constexpr Size deflateSize(Size s) const {
    // For a 10 x 50 size with 8 on all sides, w is -6 and h is 34, so the result is 0 x 34. An
    // infinite side stays infinite under finite insets.
    double w = s.width - horizontal(), h = s.height - vertical();
    return {w > 0 ? w : 0, h > 0 ? h : 0};
  }
  constexpr Size inflateSize(Size s) const {
    return {s.width + horizontal(), s.height + vertical()};
  }
  // Each side clamped to be at least zero.
  constexpr EdgeInsets clampNonNegative() const {
    return {left > 0 ? left : 0, top > 0 ? top : 0, right > 0 ? right : 0, bottom > 0 ? bottom : 0};
  }

  constexpr EdgeInsets operator+(const EdgeInsets& o) const {
    return {left + o.left, top + o.top, right + o.right, bottom + o.bottom};
  }
  // Sides can become negative; follow with clampNonNegative() where that is not acceptable.
  constexpr EdgeInsets operator-(const EdgeInsets& o) const {
    return {left - o.left, top - o.top, right - o.right, bottom - o.bottom};
  }
  constexpr EdgeInsets operator*(double k) const {
    return {left * k, top * k, right * k, bottom * k};
  }
  constexpr bool operator==(const EdgeInsets&) const = default;

  // A t outside 0..1 can give negative sides: from 0 to 8 at t = -0.25 is -2. Curves that
  // overshoot can cause this.
  static constexpr EdgeInsets lerp(const EdgeInsets& a, const EdgeInsets& b, double t) {
    return {lerpDouble(a.left, b.left, t), lerpDouble(a.top, b.top, t),
            lerpDouble(a.right, b.right, t), lerpDouble(a.bottom, b.bottom, t)};
  }
  std::string toString() const;
};

// A corner radius (elliptical in general).
struct Radius {
  // Half-axes of the corner's ellipse, horizontal and vertical.
  double x = 0;
  double y = 0;

  static constexpr Radius zero() { return {}; }
  static constexpr Radius circular(double r) { return {r, r}; }
  static constexpr Radius elliptical(double x, double y) { return {x, y}; }
  constexpr bool operator==(const Radius&) const = default;
  static constexpr Radius lerp(Radius a, Radius b, double t) {
    return {lerpDouble(a.x, b.x, t), lerpDouble(a.y, b.y, t)};
  }
};

// Radii of the four corners. The factories fill the fields by position, so their order matters:
// bottomLeft comes before bottomRight, not clockwise, and reordering them would swap corners
// without a compile error.
struct BorderRadius {
  // Initialised, so that naming only some corners ({.topLeft = r}) leaves the others square.
  Radius topLeft = {};
  Radius topRight = {};
  Radius bottomLeft = {};
  Radius bottomRight = {};

  static constexpr BorderRadius zero() { return {}; }
  static constexpr BorderRadius all(Radius r) { return {r, r, r, r}; }
  static constexpr BorderRadius circular(double r) { return all(Radius::circular(r)); }
  // The first radius goes to both top corners and the second to both bottom ones.
  static constexpr BorderRadius vertical(Radius top = {}, Radius bottom = {}) {
    return {top, top, bottom, bottom};
  }
  // The left radius goes to fields one and three, the right radius to two and four, following the
  // declaration order.
  static constexpr BorderRadius horizontal(Radius left = {}, Radius right = {}) {
    return {left, right, left, right};
  }
  struct Corners {
    Radius topLeft = {}, topRight = {}, bottomLeft = {}, bottomRight = {};
  };
  static constexpr BorderRadius only(Corners c) {
    return {c.topLeft, c.topRight, c.bottomLeft, c.bottomRight};
  }

  // Asks for all eight values to be zero. A corner with x = 0 and y = 5 is not zero here, although
  // RRect::contains() treats it as square.
  constexpr bool isZero() const { return *this == BorderRadius{}; }
  constexpr bool operator==(const BorderRadius&) const = default;
  static constexpr BorderRadius lerp(const BorderRadius& a, const BorderRadius& b, double t) {
    return {Radius::lerp(a.topLeft, b.topLeft, t), Radius::lerp(a.topRight, b.topRight, t),
            Radius::lerp(a.bottomLeft, b.bottomLeft, t),
            Radius::lerp(a.bottomRight, b.bottomRight, t)};
  }
};

// A rectangle with rounded corners.
struct RRect {
  Rect rect;
  // Not limited to the size of rect. When two radii add up to more than a side, their corner boxes
  // overlap and contains() uses the first match: top left, top right, bottom left, bottom right.
  BorderRadius radius;
  constexpr bool operator==(const RRect&) const = default;
  // Point test that honours the corner ellipses.
  bool contains(Offset p) const;
};

// Free interpolation helpers so generic code (tweens) can write ui::lerp(a, b, t) for any of these.
constexpr double lerp(double a, double b, double t) { return lerpDouble(a, b, t); }
// Tween calls lerp unqualified, so these overloads are found through the namespace of their
// argument types. double has no namespace, so its overload has to be declared before the template
// that uses it.
constexpr Offset lerp(Offset a, Offset b, double t) { return Offset::lerp(a, b, t); }
constexpr Size lerp(Size a, Size b, double t) { return Size::lerp(a, b, t); }
constexpr Rect lerp(const Rect& a, const Rect& b, double t) { return Rect::lerp(a, b, t); }
constexpr EdgeInsets lerp(const EdgeInsets& a, const EdgeInsets& b, double t) {
  return EdgeInsets::lerp(a, b, t);
}
// A new type used in a Tween needs an overload of this shape, declared in the type's own
// namespace.
constexpr BorderRadius lerp(const BorderRadius& a, const BorderRadius& b, double t) {
  return BorderRadius::lerp(a, b, t);
}

}  // namespace ui
