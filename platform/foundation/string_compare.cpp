/*
 * Walks two texts in step with one index each, taking a whole digit run from both sides when both
 * stand on a digit and a single byte otherwise; the first difference decides.
 */
#include "platform/foundation/string_compare.hpp"

namespace foundation {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view digitRun(std::string_view s, std::size_t& i) {
  const std::size_t start = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  return s.substr(start, i - start);
}

int compareRuns(std::string_view x, std::string_view y) {
  while (x.size() > 1 && x.front() == '0') x.remove_prefix(1);
  while (y.size() > 1 && y.front() == '0') y.remove_prefix(1);
  // With leading zeros gone, the longer run is the larger number, so nothing is converted and no
  // length overflows: "10" beats "9" by size alone.
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  const int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

ComparisonResult compareNumeric(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      const int c = compareRuns(digitRun(a, i), digitRun(b, j));
      if (c != 0) return static_cast<ComparisonResult>(c);
      continue;
    }
    // Unsigned, so bytes above 0x7F sort after ASCII whether or not char is signed.
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[j]);
    if (x != y)
      return x < y ? ComparisonResult::orderedAscending : ComparisonResult::orderedDescending;
    ++i;
    ++j;
  }
  // All compared so far was equal, so the text with something left is greater: "1.2" comes before
  // "1.2.0".
  if (i < a.size()) return ComparisonResult::orderedDescending;
  if (j < b.size()) return ComparisonResult::orderedAscending;
  return ComparisonResult::orderedSame;
}

}  // namespace foundation
