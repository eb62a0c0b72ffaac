#pragma once

#include <string>

#include "module/models/basic_content.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/runtime/date_time.hpp"

namespace app {

// The day label of a history record: "今天" when it was viewed after the start of today, "更早"
// before, and the empty text when its browsing time is no date. A day header answers its own
// label.
class Browsable {
 public:
  static constexpr const char* kToday = "今天";
  static constexpr const char* kEarlier = "更早";

  // On the current loop's clock and the local time zone.
  static std::string getBrowsingDisplayTime(const BasicContent& content);
  // Today starts at midnight of `zone`; a browsing time without a zone is a wall time of `zone`.
  static std::string getBrowsingDisplayTime(const BasicContent& content,
                                            const runtime::Clock& clock,
                                            const runtime::TimeZone& zone);
};

}  // namespace app
