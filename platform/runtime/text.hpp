#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// Text helpers for UTF-8 strings, with the counts the platform's language gives its strings.
//
// Invalid UTF-8 never fails and never crashes: every maximal invalid byte sequence (the
// longest start of a well-formed sequence, or a single stray byte) stands for one U+FFFD
// replacement character, the way replacing decoders read it. Every text these functions
// return is valid UTF-8.

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool isValidUtf8(std::string_view text);

// The same check, copying the text's bytes to `out` (text.size() of them, valid or not) in the
// same pass: for writers that check a text and then copy it.
bool copyIfValidUtf8(std::string_view text, char* out);

namespace detail {
// Which implementation of the UTF-8 check runs: the quickest the processor has, or a lesser one,
// so that tests cover each of them on any machine.
enum class Utf8Check { quickest, avx2, scalar };
void useUtf8Check(Utf8Check which);

// Whether a text of at most 16 bytes is plain ASCII, by loads that overlap rather than a loop.
[[gnu::always_inline]] inline bool isShortAscii(const unsigned char* s, std::size_t n) {
  if (n >= 8) {
    std::uint64_t head, tail;
    std::memcpy(&head, s, 8);
    std::memcpy(&tail, s + n - 8, 8);
    return ((head | tail) & 0x8080808080808080ULL) == 0;
  }
  if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, s, 4);
    std::memcpy(&tail, s + n - 4, 4);
    return ((head | tail) & 0x80808080U) == 0;
  }
  return n == 0 || ((s[0] | s[n / 2] | s[n - 1]) & 0x80) == 0;
}

// Copies at most 16 bytes by loads and stores that overlap rather than a call.
[[gnu::always_inline]] inline void copySmall(void* out, const void* from, std::size_t n) {
  auto* o = static_cast<unsigned char*>(out);
  const auto* f = static_cast<const unsigned char*>(from);
  if (n >= 8) {
    std::uint64_t head, tail;
    std::memcpy(&head, f, 8);
    std::memcpy(&tail, f + n - 8, 8);
    std::memcpy(o, &head, 8);
    std::memcpy(o + n - 8, &tail, 8);
  } else if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, f, 4);
    std::memcpy(&tail, f + n - 4, 4);
    std::memcpy(o, &head, 4);
    std::memcpy(o + n - 4, &tail, 4);
  } else if (n > 0) {
    o[0] = f[0];
    o[n / 2] = f[n / 2];
    o[n - 1] = f[n - 1];
  }
}
}  // namespace detail

// The same, with short ASCII texts (keys, names: most texts on a channel) settled inline.
inline bool isValidUtf8Inline(std::string_view text) {
  return (text.size() <= 16 &&
          detail::isShortAscii(reinterpret_cast<const unsigned char*>(text.data()), text.size())) ||
         isValidUtf8(text);
}

// Length of the well-formed UTF-8 sequence that starts at text[pos], or 0 when the bytes there
// do not form one (pos must be below text.size()).
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos);

// The text with each maximal invalid sequence replaced by U+FFFD; valid text comes back unchanged.
std::string toValidUtf8(std::string_view text);

// Length in UTF-16 code units, as the platform's strings count `length`: code points above
// U+FFFF count 2, everything else 1.
std::size_t utf16Length(std::string_view text);

// The part between UTF-16 offsets start (inclusive) and end (exclusive; the whole length when
// absent). Throws RangeError when start > end or end > utf16Length(text). A cut through the
// middle of a surrogate pair leaves half a character, which UTF-8 cannot hold: it becomes U+FFFD.
std::string utf16Substring(std::string_view text, std::size_t start,
                           std::optional<std::size_t> end = std::nullopt);

// Number of user-perceived characters (extended grapheme clusters): an emoji with its
// modifiers, a ZWJ sequence, a flag, a letter with combining marks, and CR LF each count 1.
std::size_t graphemeCount(std::string_view text);

// The first `count` grapheme clusters (the whole text when it has fewer).
std::string graphemePrefix(std::string_view text, std::size_t count);

// The grapheme clusters of the text, in order.
std::vector<std::string> graphemes(std::string_view text);

// The code points of the text, in order.
std::u32string codePoints(std::string_view text);

// Unicode's identifier properties of a code point, on which the identifier syntaxes of
// programming languages build: ID_Start (may begin a name) and ID_Continue (may follow).
bool isIdStart(char32_t codePoint);
bool isIdContinue(char32_t codePoint);

// The text without the white space at its ends: every character of Unicode's White_Space
// property (ASCII spaces, tabs and line breaks, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000). Invalid bytes are not white space and stay.
std::string_view trimmedWhiteSpace(std::string_view text);

// Whether the text is empty or white space only, as above.
inline bool isBlank(std::string_view text) { return trimmedWhiteSpace(text).empty(); }

}  // namespace runtime
