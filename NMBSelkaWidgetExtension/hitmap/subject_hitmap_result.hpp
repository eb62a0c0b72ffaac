#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "NMBSelkaWidgetExtension/grant/nmb_grant_dialog.hpp"
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_data.hpp"
#include "platform/foundation/calendar.hpp"
#include "platform/foundation/url.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/runtime/json.hpp"

namespace selka {

// The hitmap payload: the server's reply and the bundle's sample "hitmap.json". The days carry
// no dates: the last element of `data` is day 1 of the month, the one before it day 2, and so on.
struct SubjectHitmapResult {
  using DayRows = std::vector<std::vector<SubjectHitmapData>>;

  std::optional<foundation::URL> uri = {};
  // Each day's counts of marks.
  std::optional<std::vector<std::vector<std::int64_t>>> data = {};
  std::optional<NMBGrantDialog> grantDialog = {};

  // Reads "uri", "data" and "grant_dialog", each optional (null = absent); other keys are
  // ignored. A present key of the wrong shape fails the whole record (runtime::TypeError or
  // runtime::FormatException). Every day of "data" is checked, but only the last kShownDays
  // are kept, as shownPart() would: the rows show no other.
  static SubjectHitmapResult fromJson(const runtime::Json& value);
  // One day of "data": its counts of marks. Throws as fromJson for a day of the wrong shape.
  static std::vector<std::int64_t> dayFromJson(const runtime::Json& day);
  // The same keys, the empty ones left out.
  runtime::Json toJson() const;

  // The most days the rows hold: three rows of eleven.
  static constexpr std::size_t kShownDays = 33;

  // The payload with only the days its rows can show (the last kShownDays elements of `data`),
  // so its rows are this payload's. What the views keep: a reply can hold years of days.
  SubjectHitmapResult shownPart() const;

  // The month's day cells in exactly three rows of at most 11 (days from the 34th on are in no
  // row), with the cell of today's day of the month marked as today. None without `data` or
  // when the calendar gives no day. Made anew, with new ids, on every call; from the current
  // moment and calendar unless they are given.
  std::optional<DayRows> dayRows() const;
  std::optional<DayRows> dayRows(runtime::Instant now, const foundation::Calendar& calendar) const;

  // The sum of a day's counts; it stops at the 64-bit limits instead of overflowing.
  static std::int64_t marksTotal(const std::vector<std::int64_t>& counts);
};

}  // namespace selka
