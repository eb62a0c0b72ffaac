/*
 * Reads the hitmap payload and lays its days out as rows of cells. fromJson() checks the whole
 * payload but keeps only the last kShownDays days. dayRows() walks those from the end, sums each
 * day with marksTotal(), picks the cell type and cuts the cells into three rows.
 */
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_result.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/json_reads.hpp"

namespace selka {
namespace {

constexpr std::size_t kRowStarts[] = {0, 11, 22};
constexpr std::size_t kRowLength = 11;
// Ties the rows to the number of days kept, 3 * 11 = 33: changing one without the other stops the
// build.
static_assert(SubjectHitmapResult::kShownDays == std::size(kRowStarts) * kRowLength);

SubjectHitmapData::Type cellType(std::int64_t total, bool today) {
  using Type = SubjectHitmapData::Type;
  // A total of zero or below counts as unmarked.
  if (total >= 1) return today ? Type::markedToday : Type::marked;
  return today ? Type::unmarkedToday : Type::unmarked;
}

}  // namespace

SubjectHitmapResult SubjectHitmapResult::fromJson(const runtime::Json& value) {
  namespace json = runtime::json;
  json::asObject(value, "the hitmap payload");
  SubjectHitmapResult out;
  if (const auto* uri = json::field(value, "uri")) {
    const std::string& text = json::asText(*uri, "\"uri\"");
    auto url = text.empty() ? std::nullopt : foundation::URL::URLWithString(text);
    if (!url) throw runtime::FormatException("\"uri\" is not a URL");
    out.uri = std::move(url);
  }
  if (const auto* days = json::field(value, "data")) {
    // Every day is checked, but only the days that rows can show are kept: a reply of years of
    // days would otherwise be held twice (parsed and read) inside the widget's memory ceiling.
    const auto& all = json::asList(*days, "\"data\"");
    // With 40 days this is 7, so indexes 7 to 39 are kept. The comparison comes first because the
    // subtraction is unsigned and would wrap for a shorter list.
    const std::size_t firstKept = all.size() > kShownDays ? all.size() - kShownDays : 0;
    std::vector<std::vector<std::int64_t>> list;
    list.reserve(all.size() - firstKept);
    for (std::size_t i = 0; i < all.size(); ++i) {
      // Decoded before the index is looked at, so a malformed day fails the payload even when it
      // is too old to be shown.
      auto counts = dayFromJson(all[i]);
      if (i >= firstKept) list.push_back(std::move(counts));
    }
    out.data = std::move(list);
  }
  out.grantDialog = NMBGrantDialog::optionalFromJson(value);
  return out;
}

// Also used by the request's parser, so both apply the same test to a day. An empty list is a
// valid day with a total of 0.
std::vector<std::int64_t> SubjectHitmapResult::dayFromJson(const runtime::Json& day) {
  namespace json = runtime::json;
  std::vector<std::int64_t> counts;
  for (const auto& count : json::asList(day, "a day of \"data\"")) {
    counts.push_back(json::asInt(count, "a count of \"data\""));
  }
  return counts;
}

// Fields that are not set are left out, whereas an empty day list is written as [].
runtime::Json SubjectHitmapResult::toJson() const {
  runtime::Json out = runtime::Json::object();
  if (uri) out["uri"] = uri->absoluteString();
  if (data) {
    runtime::Json days = runtime::Json::array();
    for (const auto& day : *data) {
      runtime::Json counts = runtime::Json::array();
      for (const auto count : day) counts.push_back(count);
      days.push_back(std::move(counts));
    }
    out["data"] = std::move(days);
  }
  if (grantDialog) out["grant_dialog"] = grantDialog->toJson();
  return out;
}

// Sums without signed overflow, which is undefined in C++, by comparing against the limit minus
// the count before adding. With the total at kMax - 1 and a count of 5, the total becomes kMax.
// The clamp applies at each step, so a later negative count still lowers it.
std::int64_t SubjectHitmapResult::marksTotal(const std::vector<std::int64_t>& counts) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t total = 0;
  for (const auto count : counts) {
    if (count > 0 && total > kMax - count) {
      total = kMax;
    } else if (count < 0 && total < kMin - count) {
      total = kMin;
    } else {
      total += count;
    }
  }
  return total;
}

// Missing data stays missing and an empty list stays empty, a difference dayRows() depends on.
SubjectHitmapResult SubjectHitmapResult::shownPart() const {
  SubjectHitmapResult part{.uri = uri, .data = std::nullopt, .grantDialog = grantDialog};
  if (data) {
    const auto kept = std::min(data->size(), kShownDays);
    part.data.emplace(data->end() - static_cast<std::ptrdiff_t>(kept), data->end());
  }
  return part;
}

std::optional<SubjectHitmapResult::DayRows> SubjectHitmapResult::dayRows() const {
  return dayRows(runtime::EventLoop::current().now(), foundation::Calendar::current());
}

std::optional<SubjectHitmapResult::DayRows> SubjectHitmapResult::dayRows(
    runtime::Instant now, const foundation::Calendar& calendar) const {
  if (!data) return std::nullopt;
  // On the 12th today is position 11, the first cell of the second row. With only 10 days of data
  // no cell reaches it and none is drawn as today.
  const std::int64_t day = calendar.components(now).day;
  // Position p of the walk from the end of `data` is day p + 1.
  const auto todayPosition = static_cast<std::size_t>(std::max<std::int64_t>(day - 1, 0));
  // Only the days a row can hold get a cell.
  const auto shown = std::min(data->size(), kShownDays);
  std::vector<SubjectHitmapData> cells;
  cells.reserve(shown);
  std::size_t position = 0;
  for (auto it = data->rbegin(); position < shown; ++it, ++position) {
    const auto total = marksTotal(*it);
    cells.push_back({.id = foundation::UUID(),
                     .marksTotal = total,
                     .type = cellType(total, position == todayPosition)});
  }
  DayRows rows;
  // Always gives three rows, empty ones included: 25 cells become rows of 11, 11 and 3, and 5
  // cells become 5, 0 and 0.
  for (const auto start : kRowStarts) {
    std::vector<SubjectHitmapData> row;
    if (start < cells.size()) {
      const auto end = std::min(start + kRowLength, cells.size());
      row.assign(cells.begin() + static_cast<std::ptrdiff_t>(start),
                 cells.begin() + static_cast<std::ptrdiff_t>(end));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace selka
