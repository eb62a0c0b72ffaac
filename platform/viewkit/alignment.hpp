/*
 * Pairs a horizontal with a vertical choice and turns the pair into the toolkit's numeric
 * alignment. The named positions are constexpr values of the same struct, and toUi sends each axis
 * through the factor overload for its enum. topTrailing, for example, becomes (1, -1).
 */
#pragma once
// Where a view sits in the space it is given: along the width, along the height, or both.
#include "platform/ui/painting/alignment.hpp"

namespace viewkit {

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom };

// The named positions fill this aggregate by position, so horizontal has to stay the first member.
struct Alignment {
  HorizontalAlignment horizontal = HorizontalAlignment::center;
  VerticalAlignment vertical = VerticalAlignment::center;

  static constexpr Alignment topLeading() {
    return {HorizontalAlignment::leading, VerticalAlignment::top};
  }
  static constexpr Alignment top() { return {HorizontalAlignment::center, VerticalAlignment::top}; }
  static constexpr Alignment topTrailing() {
    return {HorizontalAlignment::trailing, VerticalAlignment::top};
  }
  static constexpr Alignment leading() {
    return {HorizontalAlignment::leading, VerticalAlignment::center};
  }
  // Relies on the member defaults: changing either one would move this position too.
  static constexpr Alignment center() { return {}; }
  static constexpr Alignment trailing() {
    return {HorizontalAlignment::trailing, VerticalAlignment::center};
  }
  static constexpr Alignment bottomLeading() {
    return {HorizontalAlignment::leading, VerticalAlignment::bottom};
  }
  static constexpr Alignment bottom() {
    return {HorizontalAlignment::center, VerticalAlignment::bottom};
  }
  static constexpr Alignment bottomTrailing() {
    return {HorizontalAlignment::trailing, VerticalAlignment::bottom};
  }

  // The toolkit's form: -1 leading/top, 0 centre, 1 trailing/bottom (left-to-right text).
  constexpr ui::Alignment toUi() const { return {factor(horizontal), factor(vertical)}; }
  // Leading is -1 whatever the text direction, so nothing is mirrored here for right-to-left text.
  // Any value other than leading and center ends up as 1.
  static constexpr double factor(HorizontalAlignment h) {
    return h == HorizontalAlignment::leading ? -1.0 : h == HorizontalAlignment::center ? 0.0 : 1.0;
  }
  static constexpr double factor(VerticalAlignment v) {
    return v == VerticalAlignment::top ? -1.0 : v == VerticalAlignment::center ? 0.0 : 1.0;
  }
  friend constexpr bool operator==(const Alignment&, const Alignment&) = default;
};

}  // namespace viewkit
