/*
 * Finds the name of the current time zone. A default set by the program wins; otherwise the
 * environment and two system files are asked on each call, and "UTC" is the last resort. Every
 * source passes through the same name check, so malformed text falls through to the next one.
 */
#include "platform/foundation/time_zone.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/runtime/errors.hpp"

namespace foundation {
namespace {

std::mutex& defaultMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<std::string>& defaultIdentifier() {
  static std::optional<std::string> identifier;
  return identifier;
}

std::optional<std::string> fromEnvironment() {
  const char* tz = std::getenv("TZ");
  if (tz == nullptr) return std::nullopt;
  std::string_view name(tz);
  // POSIX lets TZ begin with a colon, so ":Asia/Shanghai" is read as "Asia/Shanghai".
  if (!name.empty() && name.front() == ':') name.remove_prefix(1);
  if (!TimeZone::isZoneName(name)) return std::nullopt;
  return std::string(name);
}

std::optional<std::string> fromTimezoneFile() {
  std::ifstream in("/etc/timezone");
  std::string line;
  if (!in || !std::getline(in, line) || !TimeZone::isZoneName(line)) return std::nullopt;
  return line;
}

std::optional<std::string> fromLocaltimeLink() {
  std::error_code error;
  const auto target = std::filesystem::read_symlink("/etc/localtime", error);
  if (error) return std::nullopt;
  const std::string text = target.generic_string();
  const auto at = text.find("zoneinfo/");
  if (at == std::string::npos) return std::nullopt;
  // Skips the 9 characters of "zoneinfo/": "/usr/share/zoneinfo/Asia/Shanghai" gives
  // "Asia/Shanghai".
  std::string name = text.substr(at + 9);
  if (!TimeZone::isZoneName(name)) return std::nullopt;
  return name;
}

}  // namespace

bool TimeZone::isZoneName(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  std::size_t start = 0;
  // The "<=" lets a trailing slash produce one last empty part: for "Asia/" start becomes 5, the
  // size, and the name is refused.
  while (start <= text.size()) {
    const auto end = std::min(text.find('/', start), text.size());
    const auto part = text.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (const char c : part) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '+' || c == '-';
      if (!ok) return false;
    }
    start = end + 1;
  }
  return true;
}

std::string TimeZone::currentIdentifier() {
  {
    // The lock covers only the copy of the default, not the file reads below.
    std::lock_guard lock(defaultMutex());
    if (defaultIdentifier()) return *defaultIdentifier();
  }
  if (auto name = fromEnvironment()) return *name;
  if (auto name = fromTimezoneFile()) return *name;
  if (auto name = fromLocaltimeLink()) return *name;
  return "UTC";
}

void TimeZone::setDefaultIdentifier(std::optional<std::string> identifier) {
  // Checked before anything changes, so a refused name leaves the earlier default in place.
  if (identifier && !isZoneName(*identifier)) {
    throw runtime::ArgumentError("not a time zone name");
  }
  std::lock_guard lock(defaultMutex());
  defaultIdentifier() = std::move(identifier);
}

}  // namespace foundation
