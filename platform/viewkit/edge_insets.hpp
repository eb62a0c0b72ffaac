#pragma once
// Insets on the four edges, in the order views name them. Negative insets grow the view.
#include <cstdint>

#include "platform/ui/foundation/geometry.hpp"

namespace viewkit {

struct EdgeInsets {
  double top = 0;
  double leading = 0;
  double bottom = 0;
  double trailing = 0;

  static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }
  constexpr ui::EdgeInsets toUi() const {
    return ui::EdgeInsets::fromLTRB(leading, top, trailing, bottom);
  }
  friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// A set of edges, for padding only some of them.
struct Edges {
  std::uint8_t bits = 0;
  static constexpr Edges top() { return {1}; }
  static constexpr Edges leading() { return {2}; }
  static constexpr Edges bottom() { return {4}; }
  static constexpr Edges trailing() { return {8}; }
  static constexpr Edges horizontal() { return {2 | 8}; }
  static constexpr Edges vertical() { return {1 | 4}; }
  static constexpr Edges all() { return {15}; }
  constexpr Edges operator|(Edges o) const { return {static_cast<std::uint8_t>(bits | o.bits)}; }
  constexpr bool contains(Edges o) const { return (bits & o.bits) == o.bits; }
  // The insets of `length` on these edges and 0 on the others.
  constexpr EdgeInsets insets(double length) const {
    return {contains(top()) ? length : 0, contains(leading()) ? length : 0,
            contains(bottom()) ? length : 0, contains(trailing()) ? length : 0};
  }
};

}  // namespace viewkit
