/*
 * Turns bytes into "%XX" escapes and back. Encoding is handed to Boost.URL with a PercentEncodeSet
 * as the grammar; checking and decoding are done here, byte by byte, with hexDigitValue telling
 * digits from other characters. The functions hold no state.
 */
#include "platform/runtime/percent_encoding.hpp"

#include <boost/url/encode.hpp>

#include "platform/runtime/hex.hpp"

namespace runtime {

// kQuery contains the other named sets, so this one check covers them all.
static_assert(!percent_sets::kQuery.contains('%') && !percent_sets::kQuery.contains(' '));

std::string percentEncode(std::string_view text, const PercentEncodeSet& keep, bool spaceAsPlus) {
  boost::urls::encoding_opts options;
  // A kept space stays a space; the grammar writes "+" only for one it would escape.
  options.space_as_plus = spaceAsPlus && !keep.contains(' ');
  return boost::urls::encode(boost::urls::string_view(text.data(), text.size()), keep, options);
}

void appendPercentEscape(std::string& out, unsigned char byte) {
  // The high four bits come first: 0x2F gives digits 2 and 15, so "%2F".
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  out += '%';
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

bool isPercentEscapeAt(std::string_view text, std::size_t pos) noexcept {
  // The test of `pos` comes first, since the unsigned subtraction would wrap for a position past
  // the end.
  return pos < text.size() && text.size() - pos >= 3 && text[pos] == '%' &&
         hexDigitValue(text[pos + 1]) >= 0 && hexDigitValue(text[pos + 2]) >= 0;
}

bool isPercentEncoded(std::string_view text, const PercentEncodeSet& allowed) noexcept {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      if (!isPercentEscapeAt(text, i)) return false;
      i += 2;
    } else if (!allowed.contains(text[i])) {
      return false;
    }
  }
  return true;
}

// After a fault `out` keeps what was decoded before it: "a%4" leaves "a" and returns truncated.
// `text` must not view `out`, which is cleared before reading.
PercentDecodeFault percentDecode(std::string_view text, std::string& out, bool plusAsSpace) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (text.size() - i < 3) return PercentDecodeFault::truncated;
      const int high = hexDigitValue(text[i + 1]);
      const int low = hexDigitValue(text[i + 2]);
      if (high < 0 || low < 0) return PercentDecodeFault::notHex;
      out += static_cast<char>((high << 4) | low);
      // Decoded bytes are not read again, so "%2541" gives "%41", not "A".
      i += 2;
    } else if (plusAsSpace && c == '+') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return PercentDecodeFault::none;
}

std::optional<std::string> percentDecoded(std::string_view text, bool plusAsSpace) {
  std::string out;
  if (percentDecode(text, out, plusAsSpace) != PercentDecodeFault::none) return std::nullopt;
  return out;
}

}  // namespace runtime
