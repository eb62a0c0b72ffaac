#include "platform/viewkit/text_bound.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace viewkit {
namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The byte offset of the first `count` code points (the whole size when there are fewer).
std::size_t headBytes(const std::string& text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t seen = 0; pos < text.size(); ++pos) {
    if (!isContinuation(static_cast<unsigned char>(text[pos])) && seen++ == count) break;
  }
  return pos;
}

// The byte offset where the last `count` code points start (0 when there are fewer).
std::size_t tailStart(const std::string& text, std::size_t count) {
  std::size_t pos = text.size();
  for (std::size_t seen = 0; pos > 0 && seen < count;) {
    --pos;
    if (!isContinuation(static_cast<unsigned char>(text[pos]))) ++seen;
  }
  return pos;
}

}  // namespace

std::string boundedForLines(const std::string& text, std::optional<int> lines,
                            TruncationMode mode) {
  return boundedTo(text,
                   lines ? static_cast<std::size_t>(std::max(*lines, 1)) * kMaxCharactersPerLine
                         : kMaxCharactersUnlimited,
                   mode);
}

std::size_t charactersWithin(double width, double height, double fontSize) {
  constexpr double kLeastAdvance = 0.25;     // of an em
  constexpr double kLeastLineHeight = 0.75;  // of an em
  constexpr auto kUnbounded = std::numeric_limits<std::size_t>::max();
  // Far more than any screen holds: past it the count is no bound worth keeping.
  constexpr double kMostPerSide = 1e6;
  if (!(std::isfinite(width) && std::isfinite(height) && std::isfinite(fontSize) && fontSize > 0)) {
    return kUnbounded;
  }
  const double perLine = std::floor(std::max(width, 0.0) / (kLeastAdvance * fontSize)) + 1;
  const double lines = std::floor(std::max(height, 0.0) / (kLeastLineHeight * fontSize)) + 1;
  if (perLine > kMostPerSide || lines > kMostPerSide) return kUnbounded;
  return static_cast<std::size_t>(perLine * lines);
}

std::string boundedTo(const std::string& text, std::size_t bound, TruncationMode mode) {
  // A code point takes at least one byte: a text of no more bytes is within the bound.
  if (text.size() <= bound) return text;
  switch (mode) {
    case TruncationMode::tail: {
      const std::size_t end = headBytes(text, bound);
      return end >= text.size() ? text : text.substr(0, end);
    }
    case TruncationMode::head:
      return text.substr(tailStart(text, bound));
    case TruncationMode::middle: {
      const std::size_t front = headBytes(text, bound / 2);
      const std::size_t back = tailStart(text, bound - bound / 2);
      if (front >= back) return text;
      return text.substr(0, front) + text.substr(back);
    }
  }
  return text;
}

}  // namespace viewkit
