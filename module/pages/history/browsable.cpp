#include "module/pages/history/browsable.hpp"

#include <cstdint>

#include "module/pages/history/history_time.hpp"
#include "platform/runtime/event_loop.hpp"

namespace app {

namespace {

constexpr std::int64_t kDayMicros = 86'400'000'000LL;

// Floor division: days before the epoch round down too.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The first moment of the zone's current day.
runtime::Instant startOfToday(const runtime::Clock& clock, const runtime::TimeZone& zone) {
  const runtime::Instant now = clock.now();
  const std::int64_t localNow = now.time_since_epoch().count() + zone.offsetAt(now).count();
  const std::int64_t localMidnight = floorDiv(localNow, kDayMicros) * kDayMicros;
  // A midnight skipped by a change of offset takes the offset before the change.
  return runtime::Instant(
      runtime::Duration(localMidnight - zone.offsetForLocal(localMidnight).count()));
}

}  // namespace

std::string Browsable::getBrowsingDisplayTime(const BasicContent& content) {
  return getBrowsingDisplayTime(content, runtime::EventLoop::current().clock(),
                                *runtime::TimeZone::local());
}

std::string Browsable::getBrowsingDisplayTime(const BasicContent& content,
                                              const runtime::Clock& clock,
                                              const runtime::TimeZone& zone) {
  if (const auto* header = dynamic_cast<const HistoryTime*>(&content)) {
    return header->label.value_or("");
  }
  const auto moment = runtime::DateTime::tryParse(content.browsing_time.value_or(""), zone);
  if (!moment) return "";
  return moment->instant > startOfToday(clock, zone) ? kToday : kEarlier;
}

}  // namespace app
