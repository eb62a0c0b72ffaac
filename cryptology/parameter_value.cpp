/*
 * Turns a parameter's typed value into the text sent with a request, choosing the format by its
 * kind.
 */
#include "cryptology/parameter_value.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace cryptology {
namespace {

std::string realText(double value) {
  // 64 characters are ample: the fixed form takes at most 16 digits and a sign, the shortest form
  // 24 characters, so result.ec goes unchecked.
  std::array<char, 64> buffer{};
  char* const first = buffer.data();
  char* const last = buffer.data() + buffer.size();
  std::to_chars_result result{};
  // Whole values that %.16g would still write as digits keep that form, never "1.7e+09".
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e16) {
    result = std::to_chars(first, last, value, std::chars_format::fixed);
  } else {
    result = std::to_chars(first, last, value);
  }
  return std::string(first, result.ptr);
}

}  // namespace

std::string ParameterValue::wireText() const {
  // kind() is the variant's index, so Kind must list its values in the variant's order, or the
  // pointers dereferenced below would be null.
  switch (kind()) {
    case Kind::text:
      return *text();
    case Kind::integer:
      return std::to_string(*integer());
    case Kind::real:
      return realText(*real());
    case Kind::boolean:
      return *boolean() ? "true" : "false";
  }
  return {};
}

}  // namespace cryptology
