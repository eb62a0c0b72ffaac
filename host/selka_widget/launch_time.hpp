#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/clock.hpp"

namespace host {

// The moment of the runner's --now option: "YYYY-MM-DDTHH:MM[:SS]" read in the time zone `zone`
// (an IANA name), or with a trailing "Z" or "+HH:MM"/"-HH:MM" offset, which wins over the zone.
// None for a text of another form, a date that does not exist, or an unknown zone, and for a
// local time that a change of offset skips (then `problem`, when given, says so). A local time
// that a change repeats is its earlier moment.
std::optional<runtime::Instant> parseLaunchTime(std::string_view text, std::string_view zone,
                                                std::string* problem = nullptr);

// Whether the time-zone database knows the zone (an IANA name such as "Asia/Shanghai").
bool isKnownTimeZone(std::string_view zone);

// A real clock moved to start at `start`: time flows on from there as it does for the system, so
// transfers and time-outs behave as they would, while the widget sees the moment it is asked for.
class ShiftedClock final : public runtime::Clock {
 public:
  explicit ShiftedClock(runtime::Instant start);
  runtime::Instant now() const override;

 private:
  runtime::Duration offset_;
};

}  // namespace host
