/*
 * Parses a text strictly as a signed 64-bit decimal number, trimming white space first and
 * refusing leftovers.
 */
#include "module/models/beans/whole_number.hpp"

#include <charconv>

namespace app::beans_json {

std::optional<std::int64_t> wholeNumber(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  // from_chars takes a "-" but no "+".
  if (text.front() == '+') {
    // Both checks matter once the plus is gone: front() needs a non-empty text, and from_chars
    // would accept the rest of "+-5" as -5.
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit, so "12a" yields 12 with end short of the text's end;
  // overflow shows up in error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace app::beans_json
