/*
 * Keeps a set of reasons as bits in one byte; sets are combined with | and queried with
 * contains().
 */
#pragma once
// Why content is drawn redacted (as shapes in place of text and images).
#include <cstdint>

namespace viewkit {

class RedactionReasons {
 public:
  constexpr RedactionReasons() = default;
  static constexpr RedactionReasons placeholder() { return RedactionReasons(1); }
  static constexpr RedactionReasons privacy() { return RedactionReasons(2); }

  constexpr bool isEmpty() const { return bits_ == 0; }
  constexpr bool contains(RedactionReasons other) const {
    // Every asked bit must be present: placeholder | privacy (3) contains placeholder (1), but not
    // the other way round. Asking for the empty set gives false.
    return other.bits_ != 0 && (bits_ & other.bits_) == other.bits_;
  }
  constexpr RedactionReasons operator|(RedactionReasons other) const {
    return RedactionReasons(bits_ | other.bits_);
  }
  constexpr bool operator==(const RedactionReasons&) const = default;

 private:
  // Private, so sets can be made only from the named reasons and their combinations.
  constexpr explicit RedactionReasons(std::uint8_t bits) : bits_(bits) {}
  std::uint8_t bits_ = 0;
};

}  // namespace viewkit
