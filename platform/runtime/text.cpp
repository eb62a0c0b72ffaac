#include "platform/runtime/text.hpp"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/runtime/errors.hpp"

namespace runtime {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Decoded {
  char32_t codePoint;
  std::size_t length;  // bytes taken; at least 1
  bool valid;
};

// Reads one code point at `i` (i < text.size()). An invalid sequence takes its maximal
// subpart: the bytes that could still have started a well-formed sequence, at least one.
Decoded decodeAt(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t need = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  char32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;   // no overlong forms
    if (b0 == 0xED) high = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;   // no overlong forms
    if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {0xFFFD, 1, false};
  }
  std::size_t length = 1;
  for (std::size_t k = 0; k < need; ++k) {
    if (i + length >= text.size()) return {0xFFFD, length, false};
    const unsigned char b = byte(i + length);
    if (b < low || b > high) return {0xFFFD, length, false};
    low = 0x80;
    high = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
    ++length;
  }
  return {cp, length, true};
}

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// One character break iterator per thread: opening one loads rules and is not cheap.
class BreakIteratorCache {
 public:
  ~BreakIteratorCache() {
    if (iterator_ != nullptr) ubrk_close(iterator_);
  }
  UBreakIterator* get() {
    if (iterator_ == nullptr) {
      UErrorCode status = U_ZERO_ERROR;
      iterator_ = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
      if (U_FAILURE(status)) {
        iterator_ = nullptr;
        throw StateError(std::string("cannot open the grapheme break iterator: ") +
                         u_errorName(status));
      }
    }
    return iterator_;
  }

 private:
  UBreakIterator* iterator_ = nullptr;
};

// Calls onCluster(begin, end) for each grapheme cluster of valid UTF-8, in byte offsets, until
// it returns false.
template <typename OnCluster>
void forEachGrapheme(std::string_view valid, OnCluster onCluster) {
  if (valid.empty()) return;
  if (isAscii(valid)) {
    // In ASCII only CR LF joins into one cluster.
    std::size_t i = 0;
    while (i < valid.size()) {
      const std::size_t length =
          (valid[i] == '\r' && i + 1 < valid.size() && valid[i + 1] == '\n') ? 2 : 1;
      if (!onCluster(i, i + length)) return;
      i += length;
    }
    return;
  }
  if (valid.size() > static_cast<std::size_t>(INT32_MAX)) {
    throw RangeError("text too long for grapheme segmentation");
  }
  static thread_local BreakIteratorCache cache;
  UBreakIterator* iterator = cache.get();
  UErrorCode status = U_ZERO_ERROR;
  UText* utext = utext_openUTF8(nullptr, valid.data(), static_cast<int64_t>(valid.size()), &status);
  if (U_FAILURE(status)) {
    throw StateError(std::string("cannot read text for grapheme segmentation: ") +
                     u_errorName(status));
  }
  ubrk_setUText(iterator, utext, &status);
  if (U_FAILURE(status)) {
    utext_close(utext);
    throw StateError(std::string("cannot segment text into graphemes: ") + u_errorName(status));
  }
  // With UTF-8 UText, break positions are byte offsets into `valid`.
  int32_t begin = ubrk_first(iterator);
  for (int32_t end = ubrk_next(iterator); end != UBRK_DONE; end = ubrk_next(iterator)) {
    if (!onCluster(static_cast<std::size_t>(begin), static_cast<std::size_t>(end))) break;
    begin = end;
  }
  utext_close(utext);
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view text, std::size_t pos) {
  const Decoded d = decodeAt(text, pos);
  return d.valid ? d.length : 0;
}

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Plain ASCII runs are the common case; check them eight bytes at a time.
    while (i + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if (word & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= text.size()) break;
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Decoded d = decodeAt(text, i);
    if (!d.valid) return false;
    i += d.length;
  }
  return true;
}

std::string toValidUtf8(std::string_view text) {
  if (isValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t i = 0;
  while (i < text.size()) {
    const Decoded d = decodeAt(text, i);
    if (d.valid) {
      out.append(text.substr(i, d.length));
    } else {
      out.append(kReplacement);
    }
    i += d.length;
  }
  return out;
}

std::size_t utf16Length(std::string_view text) {
  std::size_t length = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const Decoded d = decodeAt(text, i);
    length += d.codePoint > 0xFFFF ? 2 : 1;
    i += d.length;
  }
  return length;
}

std::string utf16Substring(std::string_view text, std::size_t start,
                           std::optional<std::size_t> end) {
  const std::size_t length = utf16Length(text);
  const std::size_t stop = end.value_or(length);
  if (stop > length || start > stop) {
    throw RangeError("Invalid UTF-16 range " + std::to_string(start) + ".." + std::to_string(stop) +
                     " for length " + std::to_string(length));
  }
  std::string out;
  std::size_t unit = 0;  // UTF-16 offset of the code point at byte i
  std::size_t i = 0;
  while (i < text.size() && unit < stop) {
    const Decoded d = decodeAt(text, i);
    const std::size_t units = d.codePoint > 0xFFFF ? 2 : 1;
    if (unit >= start && unit + units <= stop) {
      if (d.valid) {
        out.append(text.substr(i, d.length));
      } else {
        out.append(kReplacement);
      }
    } else if (unit + units > start) {
      // Only one half of a surrogate pair lies inside the range.
      out.append(kReplacement);
    }
    unit += units;
    i += d.length;
  }
  return out;
}

std::size_t graphemeCount(std::string_view text) {
  const std::string valid = toValidUtf8(text);
  std::size_t count = 0;
  forEachGrapheme(valid, [&](std::size_t, std::size_t) {
    ++count;
    return true;
  });
  return count;
}

std::string graphemePrefix(std::string_view text, std::size_t count) {
  std::string valid = toValidUtf8(text);
  if (count == 0) return {};
  std::size_t taken = 0;
  std::size_t cut = valid.size();
  forEachGrapheme(valid, [&](std::size_t, std::size_t end) {
    if (++taken < count) return true;
    cut = end;
    return false;
  });
  valid.resize(cut);
  return valid;
}

std::vector<std::string> graphemes(std::string_view text) {
  const std::string valid = toValidUtf8(text);
  std::vector<std::string> clusters;
  forEachGrapheme(valid, [&](std::size_t begin, std::size_t end) {
    clusters.emplace_back(valid.substr(begin, end - begin));
    return true;
  });
  return clusters;
}

}  // namespace runtime
