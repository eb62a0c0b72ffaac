#include "NMBSelkaWidgetExtension/movie/date_component.hpp"

#include <cstdint>

namespace selka::movie {
namespace {

template <std::size_t N>
const std::string& entryOf(const std::array<std::string, N>& table, std::int64_t index) {
  static const std::string empty;
  if (index < 0 || static_cast<std::uint64_t>(index) >= N) return empty;
  return table[static_cast<std::size_t>(index)];
}

const std::array<std::string, 8>& weekdayNames() {
  static const std::array<std::string, 8> names{"",       "星期日", "星期一", "星期二",
                                                "星期三", "星期四", "星期五", "星期六"};
  return names;
}

const std::array<std::string, 13>& monthNames() {
  static const std::array<std::string, 13> names{"",     "一月",   "二月",  "三月", "四月",
                                                 "五月", "六月",   "七月",  "八月", "九月",
                                                 "十月", "十一月", "十二月"};
  return names;
}

std::string monthText(std::int64_t month) {
  if (month > 12) return std::to_string(month) + "月";
  return entryOf(monthNames(), month);
}

}  // namespace

const std::array<std::string, 13>& DateComponent::lunarMonthNames() {
  static const std::array<std::string, 13> names{"",     "正月", "二月", "三月", "四月",
                                                 "五月", "六月", "七月", "八月", "九月",
                                                 "十月", "冬月", "腊月"};
  return names;
}

const std::array<std::string, 31>& DateComponent::lunarDayNames() {
  static const std::array<std::string, 31> names{
      "",     "初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
      "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十", "廿一",
      "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
  return names;
}

DateComponent::DateComponent(runtime::Instant moment, const foundation::Calendar& calendar) {
  const auto date = calendar.components(moment);
  day = std::to_string(date.day);
  week = entryOf(weekdayNames(), date.weekday);
  month = monthText(date.month);
  const foundation::Calendar chinese(foundation::Calendar::Identifier::chinese,
                                     calendar.timeZone());
  const auto lunar = chinese.components(moment);
  // The leap flag is not read: a leap month's days read like those of the month it repeats.
  lunarDate =
      "农历" + entryOf(lunarMonthNames(), lunar.month) + entryOf(lunarDayNames(), lunar.day);
}

DateComponent::DateComponent(runtime::Instant moment)
    : DateComponent(moment, foundation::Calendar::current()) {}

}  // namespace selka::movie
