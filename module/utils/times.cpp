#include "module/utils/times.hpp"

#include <fmt/format.h>

#include <cstdint>

#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/event_loop.hpp"

namespace app::times {

namespace {

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kMonth = 30 * kDay;
constexpr std::int64_t kYear = 365 * kDay;

std::string twoDigits(std::int64_t n) {
  return n < 10 ? fmt::format("0{}", n) : fmt::format("{}", n);
}

std::string describe(const char* label, const runtime::DateTime& t) {
  return fmt::format("{} utc={} {}", label, t.isUtc ? "true" : "false",
                     runtime::durationToString(t.timeZoneOffset));
}

}  // namespace

std::optional<std::string> getExpiredTime(const std::optional<std::string>& text) {
  return getExpiredTime(text, runtime::EventLoop::current().clock(), *runtime::TimeZone::local());
}

std::optional<std::string> getExpiredTime(const std::optional<std::string>& text,
                                          const runtime::Clock& clock,
                                          const runtime::TimeZone& zone) {
  if (!text || text->empty()) return std::nullopt;
  const auto date = runtime::DateTime::tryParse(*text, zone);
  if (!date) return *text;
  const auto now = runtime::DateTime::now(clock, zone);
  runtime::debugPrint(describe("date", *date));
  runtime::debugPrint(describe("now", now));
  // Both lie within the runtime's range of moments, so the difference cannot overflow.
  const std::int64_t d = now.millisecondsSinceEpoch() - date->millisecondsSinceEpoch();
  if (d < 10 * kSecond) return "刚刚";
  if (d < kMinute) return fmt::format("{}秒前", d / kSecond);
  if (d < kHour) return fmt::format("{}分钟前", d / kMinute);
  if (d < kDay) return fmt::format("{}小时前", d / kHour);
  if (d < kMonth) return fmt::format("{}天前", d / kDay);
  if (d < kYear) return fmt::format("{}月前", d / kMonth);
  return fmt::format("{}年前", d / kYear);
}

std::string formattedHourMinuteSecondForExpiredTime(const std::string& text) {
  return formattedHourMinuteSecondForExpiredTime(text, runtime::EventLoop::current().clock(),
                                                 *runtime::TimeZone::local());
}

std::string formattedHourMinuteSecondForExpiredTime(const std::string& text,
                                                    const runtime::Clock& clock,
                                                    const runtime::TimeZone& zone) {
  const auto date = runtime::DateTime::tryParse(text, zone);
  if (!date) return "";
  const auto now = runtime::DateTime::now(clock, zone);
  const std::int64_t d = date->millisecondsSinceEpoch() - now.millisecondsSinceEpoch();
  if (d <= 0) return "";
  const std::int64_t hours = d / kHour;
  const std::int64_t minutes = d % kHour / kMinute;
  const std::int64_t seconds = d % kMinute / kSecond;
  return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
}

}  // namespace app::times
