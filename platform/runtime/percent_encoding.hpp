#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// The bytes that stand for themselves when a text is percent-encoded; every other byte becomes
// "%XX" with upper-case hex digits. "%" itself is never in a set.
class PercentEncodeSet {
 public:
  // ASCII letters and digits and the characters of `extra`.
  static constexpr PercentEncodeSet alphanumericAnd(std::string_view extra) {
    PercentEncodeSet set;
    for (int c = 'a'; c <= 'z'; ++c) set.add(static_cast<unsigned char>(c));
    for (int c = 'A'; c <= 'Z'; ++c) set.add(static_cast<unsigned char>(c));
    for (int c = '0'; c <= '9'; ++c) set.add(static_cast<unsigned char>(c));
    return set + extra;
  }

  // This set with the characters of `extra` added.
  constexpr PercentEncodeSet operator+(std::string_view extra) const {
    PercentEncodeSet set = *this;
    for (const char c : extra) {
      if (c != '%') set.add(static_cast<unsigned char>(c));
    }
    return set;
  }

  constexpr bool contains(char c) const noexcept {
    const auto byte = static_cast<unsigned char>(c);
    return ((bits_[byte >> 6] >> (byte & 63)) & 1) != 0;
  }
  // A character set in the form the URL grammar takes.
  constexpr bool operator()(char c) const noexcept { return contains(c); }

 private:
  constexpr void add(unsigned char byte) { bits_[byte >> 6] |= std::uint64_t{1} << (byte & 63); }
  std::array<std::uint64_t, 4> bits_{};
};

// The sets of RFC 3986 and of the form encodings built on them.
namespace percent_sets {
// ALPHA DIGIT "-" "." "_" "~"
inline constexpr PercentEncodeSet kUnreserved = PercentEncodeSet::alphanumericAnd("-._~");
// unreserved and sub-delims
inline constexpr PercentEncodeSet kRegName = kUnreserved + "!$&'()*+,;=";
inline constexpr PercentEncodeSet kUserInfo = kRegName + ":";
// pchar: what one path segment may hold
inline constexpr PercentEncodeSet kPathChar = kRegName + ":@";
// a path of segments
inline constexpr PercentEncodeSet kPath = kPathChar + "/";
// a query or a fragment
inline constexpr PercentEncodeSet kQuery = kPath + "?";
}  // namespace percent_sets

// The text with every byte outside `keep` written as "%XX" (upper-case hex digits); with
// spaceAsPlus a space becomes "+" instead (form encoding).
std::string percentEncode(std::string_view text, const PercentEncodeSet& keep,
                          bool spaceAsPlus = false);

// Appends the "%XX" escape of one byte.
void appendPercentEscape(std::string& out, unsigned char byte);

// Whether text at `pos` starts an escape: "%" and two hex digits.
bool isPercentEscapeAt(std::string_view text, std::size_t pos) noexcept;

// Whether the text is already percent-encoded for `allowed`: every byte is in the set or
// starts a valid escape.
bool isPercentEncoded(std::string_view text, const PercentEncodeSet& allowed) noexcept;

// Why a text does not decode: a "%" with fewer than two characters after it, or one not
// followed by two hex digits.
enum class PercentDecodeFault { none, truncated, notHex };

// Decodes every "%XX" once (and "+" as a space with plusAsSpace) into `out`, which is cleared
// first; the first fault stops decoding and is returned. The bytes are not checked as UTF-8.
PercentDecodeFault percentDecode(std::string_view text, std::string& out, bool plusAsSpace = false);

// The decoded bytes, or none when an escape is malformed.
std::optional<std::string> percentDecoded(std::string_view text, bool plusAsSpace = false);

}  // namespace runtime
