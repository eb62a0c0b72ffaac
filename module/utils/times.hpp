#pragma once

#include <optional>
#include <string>

#include "platform/runtime/clock.hpp"
#include "platform/runtime/date_time.hpp"

namespace app::times {

// Time elapsed since the moment in `text`, in words ("刚刚", "5分钟前", "2年前"); none for an
// absent or empty text, the text unchanged when it is no date. The moment and now are read on
// the current loop's clock and the local time zone unless given.
std::optional<std::string> getExpiredTime(const std::optional<std::string>& text);
std::optional<std::string> getExpiredTime(const std::optional<std::string>& text,
                                          const runtime::Clock& clock,
                                          const runtime::TimeZone& zone);

// Time left until the moment in `text` as hours (not capped at 24 or 99), minutes and seconds,
// each at least two digits ("05:09:03", "123:00:59"); the empty text once the moment has come
// or when the text is no date.
std::string formattedHourMinuteSecondForExpiredTime(const std::string& text);
std::string formattedHourMinuteSecondForExpiredTime(const std::string& text,
                                                    const runtime::Clock& clock,
                                                    const runtime::TimeZone& zone);

}  // namespace app::times
