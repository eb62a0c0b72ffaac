#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/clock.hpp"

namespace runtime {

// A time zone of the tz database (ICU underneath).
class TimeZone {
 public:
  virtual ~TimeZone() = default;
  // Offset from UTC in effect at a moment.
  virtual Duration offsetAt(Instant utc) const = 0;
  // Offset in effect at a wall-clock time of this zone (microseconds since the epoch as if it
  // were UTC); a skipped or repeated wall time takes the offset before the change.
  virtual Duration offsetForLocal(std::int64_t localMicros) const = 0;
  virtual std::string id() const = 0;

  // A zone by tz id ("Asia/Shanghai", "UTC"); throws ArgumentError for an unknown id.
  static std::shared_ptr<const TimeZone> named(const std::string& id);
  // The process's local zone (the system's, unless replaced).
  static std::shared_ptr<const TimeZone> local();
  // Replaces the local zone (tests); null restores the system's. Returns the previous one.
  static std::shared_ptr<const TimeZone> setLocal(std::shared_ptr<const TimeZone> zone);
};

// A moment with the zone it is shown in: UTC, or the local zone it was read or made in.
struct DateTime {
  Instant instant = {};
  bool isUtc = false;
  // Offset of the local zone at `instant` (zero for UTC).
  Duration timeZoneOffset = {};

  static DateTime now(const Clock& clock, const TimeZone& zone);
  // The ISO-8601 forms "2026-01-02", "2026-01-02 03:04:05", "20260102T030405.123456Z",
  // "-001234-01-02T03:04+08:00": a text without a zone is a wall time of `zone`; "Z" or an
  // offset makes it UTC. Fields out of range roll over (2026-02-30 is 2026-03-02). Throws
  // FormatException for any other text and for moments beyond 100,000,000 days from the epoch.
  static DateTime parse(std::string_view text, const TimeZone& zone);
  static std::optional<DateTime> tryParse(std::string_view text, const TimeZone& zone);

  // Rounded down to whole milliseconds (also before the epoch).
  std::int64_t millisecondsSinceEpoch() const;
  std::int64_t microsecondsSinceEpoch() const { return instant.time_since_epoch().count(); }
};

// A duration as the runtime prints it: "1:02:03.000000", "-0:00:00.500000".
std::string durationToString(Duration d);

}  // namespace runtime
