/*
 * Renders key values as text, quoting strings so that the string 5 shows as '5' and the number as
 * 5.
 */
#include "platform/ui/widgets/key.hpp"

#include <fmt/format.h>

namespace ui {

std::string keyValueText(const std::string& v) { return "'" + v + "'"; }
std::string keyValueText(long long v) { return std::to_string(v); }
std::string keyValueText(double v) { return fmt::format("{}", v); }

std::string UniqueKey::toString() const {
  return fmt::format("[#{}]", static_cast<const void*>(this));
}
std::string ObjectKey::toString() const { return fmt::format("[{}]", object); }

}  // namespace ui
