#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// The device's time zone, by its IANA name ("Asia/Shanghai"). Thread-safe.
class TimeZone {
 public:
  TimeZone() = delete;

  // The default set last; else the TZ environment variable, /etc/timezone or the target of
  // /etc/localtime, the first that names a zone; else "UTC".
  static std::string currentIdentifier();
  // Runners and tests play a device in another zone; none returns to the system's. A name that
  // is not a zone name throws runtime::ArgumentError.
  static void setDefaultIdentifier(std::optional<std::string> identifier);

  // Letters, digits and "_+-", in "/"-separated parts that are neither empty nor "." or "..";
  // at most 64 characters. Says nothing of whether the zone exists.
  static bool isZoneName(std::string_view text);
};

}  // namespace foundation
