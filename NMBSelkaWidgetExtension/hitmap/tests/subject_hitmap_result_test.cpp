/*
 * Checks how a hitmap payload is read, cut to its shown days, laid out in rows and written back.
 * The layout tests build a payload in memory, turn it into cells with dayRows at a fixed noon in a
 * fixed calendar, and compare sizes, totals and types, so no result hangs on the machine's clock
 * or zone. The order of days needs care throughout: element 0 is the latest day, while cell [0][0]
 * is day 1.
 */
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_result.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "platform/runtime/errors.hpp"

namespace selka {
namespace {

using Type = SubjectHitmapData::Type;

// Noon of a day, in the zone of the calendar the tests use.
runtime::Instant noonOn(int year, int month, int day) {
  // Days from 1970-01-01 (civil calendar), then 04:00 UTC = 12:00 in Shanghai.
  const int y = year - (month <= 2 ? 1 : 0);
  // Years start in March here, so a leap day comes last in its year. Subtracting 399 makes the
  // division round down for negative years.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // March is month 0: for 20 May, (5 + 9) % 12 = 2, which gives (153 * 2 + 2) / 5 + 19 = 61 + 19 =
  // 80.
  const int doy = (153 * ((month + 9) % 12) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 2026-05-20, era is 5 and doe is 26 * 365 + 6 - 0 + 80 = 9576, so days is 730485 + 9576 -
  // 719468 = 20593.
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  return runtime::Instant(runtime::seconds(days * 86400 + 4 * 3600));
}

// Passed to dayRows explicitly, so these tests need no default time zone. It has to agree with the
// 04:00 UTC in noonOn.
const foundation::Calendar kShanghai("Asia/Shanghai");

// Gives each marksEvery-th day of the month a single count of 1 and the others no counts. The
// remainder is taken on the day number, not the index: withDays(3) holds {}, {1}, {} for days 3,
// 2, 1. marksEvery must not be 0.
SubjectHitmapResult withDays(std::size_t count, std::int64_t marksEvery = 2) {
  SubjectHitmapResult result;
  // Made before the loop, so that zero days still give a present but empty list, which has rows,
  // unlike missing data.
  result.data.emplace();
  for (std::size_t i = 0; i < count; ++i) {
    // The first element is the last day of the month.
    const std::size_t day = count - i;
    result.data->push_back(day % static_cast<std::size_t>(marksEvery) == 0
                               ? std::vector<std::int64_t>{1}
                               : std::vector<std::int64_t>{});
  }
  return result;
}

std::vector<std::size_t> rowSizes(const SubjectHitmapResult::DayRows& rows) {
  std::vector<std::size_t> sizes;
  for (const auto& row : rows) sizes.push_back(row.size());
  return sizes;
}

// The first weekday must not matter: rows are filled by day number and not shifted to line up
// weekdays. The sizes follow from the length alone, so 29 days fill 11 and 11 and leave 7.
TEST(SubjectHitmapResultTest, DayRowsOfMonthsOfEveryLengthAndFirstWeekday) {
  struct Case {
    const char* name;
    int year, month, today;
    std::size_t days;
    std::vector<std::size_t> sizes;
  };
  // Their first days fall on every weekday, Monday to Sunday.
  const Case cases[] = {
      {"June 2026, 30 days, from a Monday", 2026, 6, 1, 30, {11, 11, 8}},
      {"September 2026, 30 days, from a Tuesday", 2026, 9, 30, 30, {11, 11, 8}},
      {"April 2026, 30 days, from a Wednesday", 2026, 4, 15, 30, {11, 11, 8}},
      {"February 2024, 29 days, from a Thursday", 2024, 2, 29, 29, {11, 11, 7}},
      {"May 2026, 31 days, from a Friday", 2026, 5, 31, 31, {11, 11, 9}},
      {"August 2026, 31 days, from a Saturday", 2026, 8, 12, 31, {11, 11, 9}},
      {"February 2026, 28 days, from a Sunday", 2026, 2, 11, 28, {11, 11, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rows = withDays(c.days).dayRows(noonOn(c.year, c.month, c.today), kShanghai);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rowSizes(*rows), c.sizes);
    // Day d sits at position d - 1 of the walk: row (d - 1) / 11, column (d - 1) % 11.
    std::size_t todays = 0;
    for (std::size_t r = 0; r < rows->size(); ++r) {
      for (std::size_t col = 0; col < (*rows)[r].size(); ++col) {
        const std::size_t day = r * 11 + col + 1;
        const auto& cell = (*rows)[r][col];
        // withDays marks the even days, so today on the 15th must come out unmarked and today on
        // the 30th marked.
        const bool marked = day % 2 == 0;
        const bool today = day == static_cast<std::size_t>(c.today);
        todays += today ? 1 : 0;
        EXPECT_EQ(cell.marksTotal, marked ? 1 : 0) << "day " << day;
        EXPECT_EQ(cell.type, marked ? (today ? Type::markedToday : Type::marked)
                                    : (today ? Type::unmarkedToday : Type::unmarked))
            << "day " << day;
      }
    }
    // Guards the loop itself: today's cell was reached and compared exactly once.
    EXPECT_EQ(todays, 1u);
  }
}

// There are three rows however few the days; rows that get no day stay empty.
TEST(SubjectHitmapResultTest, RowsCutAtElevenAndDaysBeyondThirtyThreeAreLeftOut) {
  const auto now = noonOn(2026, 5, 20);
  struct Case {
    std::size_t days;
    std::vector<std::size_t> sizes;
  };
  for (const auto& c : {Case{0, {0, 0, 0}}, Case{10, {10, 0, 0}}, Case{12, {11, 1, 0}},
                        Case{33, {11, 11, 11}}, Case{40, {11, 11, 11}}}) {
    SCOPED_TRACE(c.days);
    auto result = withDays(c.days);
    // Tag every element with its index, so each cell tells where it came from.
    for (std::size_t i = 0; i < c.days; ++i) (*result.data)[i] = {static_cast<std::int64_t>(i) + 1};
    const auto rows = result.dayRows(now, kShanghai);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rowSizes(*rows), c.sizes);
    // Zero days leave no cell [0][0] to read.
    if (c.days == 0) continue;
    // The last element is the first cell.
    EXPECT_EQ((*rows)[0][0].marksTotal, static_cast<std::int64_t>(c.days));
    // Cell [2][10] is 2 * 11 + 10 = 32 steps after the first cell, so its tag is 40 - 32 = 8.
    if (c.days == 40) {
      // The last shown cell is the eighth element: the first seven are in no row.
      EXPECT_EQ((*rows)[2][10].marksTotal, 8);
    }
  }
  // On day 20 with 12 days only, no cell is today's.
  const auto rows = withDays(12).dayRows(now, kShanghai);
  for (const auto& row : *rows) {
    for (const auto& cell : row) {
      EXPECT_NE(cell.type, Type::markedToday);
      EXPECT_NE(cell.type, Type::unmarkedToday);
    }
  }
}

TEST(SubjectHitmapResultTest, TheShownPartKeepsTheLastDaysAndDrawsTheSameCells) {
  // Day 20: today's cell is among the shown ones.
  const auto now = noonOn(2026, 5, 20);
  // Cells are reduced to total and type because their ids are new on every dayRows call and would
  // never match between two calls.
  const auto cellsOf = [&](const SubjectHitmapResult& result) {
    std::vector<std::vector<std::pair<std::int64_t, Type>>> cells;
    const auto rows = result.dayRows(now, kShanghai);
    for (const auto& row : *rows) {
      auto& out = cells.emplace_back();
      for (const auto& cell : row) out.emplace_back(cell.marksTotal, cell.type);
    }
    return cells;
  };
  // 33 and 34 lie on the two sides of the cut; 0 and 5 check that a short list is kept whole.
  for (const std::size_t days : {0, 5, 33, 34, 100'000}) {
    SCOPED_TRACE(days);
    auto result = withDays(days, 3);
    // The index goes into each day's counts to tell its place: with 34 days, element 0 holds {0}
    // and must be the one dropped.
    for (std::size_t i = 0; i < days; ++i)
      (*result.data)[i].push_back(static_cast<std::int64_t>(i));
    result.uri = foundation::URL::URLWithString("tavlin://nimbo.test/mine/archive");
    const auto login = *foundation::URL::URLWithString("tavlin://nimbo.test/login");
    result.grantDialog = NMBGrantDialog{.title = "t",
                                        .subtitle = "s",
                                        .action = "a",
                                        .icon = login,
                                        .uri = login,
                                        .lockWidget = std::nullopt};
    // The last days alone, as a payload of their own.
    SubjectHitmapResult lastDays;
    // Without the min, 0 or 5 days would put the start before the beginning of the list. For 34
    // days the range starts at element 1.
    lastDays.data.emplace(
        result.data->end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(days, 33)),
        result.data->end());

    const auto part = result.shownPart();
    EXPECT_EQ(part.data, lastDays.data);
    EXPECT_EQ(part.uri, result.uri);
    EXPECT_EQ(part.grantDialog, result.grantDialog);
    EXPECT_EQ(cellsOf(part), cellsOf(result));
    // Day 1 is at the end of the list, so dropping days from the front leaves the day numbers of
    // the rest unchanged.
    EXPECT_EQ(cellsOf(lastDays), cellsOf(result));
  }
  // Cutting must not turn missing data into an empty list, which would give rows where there
  // should be none.
  EXPECT_FALSE(SubjectHitmapResult{}.shownPart().data);
}

// A reply of years of days is read whole (one bad day anywhere fails it) but keeps only the
// days its rows can show, in order: those give the same cells as the whole list would.
TEST(SubjectHitmapResultTest, ReadingKeepsOnlyTheShownDaysButChecksThemAll) {
  const auto now = noonOn(2026, 5, 20);
  for (const std::size_t days : {0, 33, 34, 1000}) {
    SCOPED_TRACE(days);
    runtime::Json json = runtime::Json::object();
    json["data"] = runtime::Json::array();
    SubjectHitmapResult whole;
    whole.data.emplace();
    for (std::size_t i = 0; i < days; ++i) {
      // The totals repeat as 1, 2, 3, so a kept range that is off by one day gives different
      // cells.
      const auto count = static_cast<std::int64_t>(i % 3);
      json["data"].push_back(runtime::Json::array({count, 1}));
      whole.data->push_back({count, 1});
    }
    const auto read = SubjectHitmapResult::fromJson(json);
    EXPECT_EQ(read.data, whole.shownPart().data);
    const auto totals = [&](const SubjectHitmapResult& result) {
      std::vector<std::pair<std::int64_t, Type>> cells;
      const auto rows = result.dayRows(now, kShanghai);
      for (const auto& row : *rows) {
        for (const auto& cell : row) cells.emplace_back(cell.marksTotal, cell.type);
      }
      return cells;
    };
    EXPECT_EQ(totals(read), totals(whole));
    // Up to 33 days nothing is dropped; with 34, element 0 is the only day that is.
    if (days > 33) {
      // The first day is among the dropped ones, yet a bad count there fails the payload.
      json["data"][0][0] = "1";
      EXPECT_THROW(SubjectHitmapResult::fromJson(json), runtime::Error);
    }
  }
}

// A cell is marked only when its sum is above zero, so {3, -3} is unmarked. The limit applies at
// each addition, in order: {kMax, kMax, -1} stays at kMax after the second count and then falls to
// kMax - 1, while limiting the exact sum at the end would give kMax.
TEST(SubjectHitmapResultTest, SumsDecideMarkingKeepNegativesAndSaturate) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::vector<std::int64_t> counts;
    std::int64_t total;
    Type type;
  };
  const Case cases[] = {
      {{}, 0, Type::unmarked},
      {{0, 0}, 0, Type::unmarked},
      {{3, -3}, 0, Type::unmarked},
      {{-2}, -2, Type::unmarked},
      {{1}, 1, Type::marked},
      {{2, 5, -1}, 6, Type::marked},
      {{kMax, 1}, kMax, Type::marked},
      {{kMax, kMax, -1}, kMax - 1, Type::marked},
      {{kMin, -1}, kMin, Type::unmarked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.counts));
    SubjectHitmapResult result;
    result.data = {{c.counts}};
    // Day 3, so the single day (day 1) is not today.
    const auto rows = result.dayRows(noonOn(2026, 5, 3), kShanghai);
    ASSERT_TRUE(rows);
    ASSERT_EQ((*rows)[0].size(), 1u);
    EXPECT_EQ((*rows)[0][0].marksTotal, c.total);
    EXPECT_EQ((*rows)[0][0].type, c.type);
  }
}

TEST(SubjectHitmapResultTest, NoDataGivesNoRowsAndEachCallMakesNewCells) {
  EXPECT_FALSE(SubjectHitmapResult{}.dayRows(noonOn(2026, 5, 1), kShanghai));
  const auto result = withDays(31);
  const auto first = result.dayRows(noonOn(2026, 5, 1), kShanghai);
  const auto second = result.dayRows(noonOn(2026, 5, 1), kShanghai);
  // With 31 days the first two rows have 11 cells each, so [1][i] exists for every i here; the
  // third row has only 9.
  for (std::size_t i = 0; i < first->front().size(); ++i) {
    EXPECT_NE((*first)[0][i].id, (*second)[0][i].id);
    EXPECT_NE((*first)[0][i].id, (*first)[1][i].id);
  }
}

// A present but empty list counts as data, while null counts as absent. 9223372036854775808 is one
// above the largest signed 64-bit value, so it must be refused and not wrapped.
TEST(SubjectHitmapResultTest, DecodesAllOrNothing) {
  struct Case {
    const char* json;
    bool decodes;
    bool hasData = false;
    bool hasURI = false;
    bool hasDialog = false;
  };
  const Case cases[] = {
      {R"({})", true},
      {R"({"data":null,"uri":null,"grant_dialog":null})", true},
      {R"({"data":[],"extra":{"x":1}})", true, true},
      {R"({"data":[[1,2],[],[0]],"uri":"tavlin://nimbo.test/archive"})", true, true, true},
      {R"({"grant_dialog":{"title":"t","subtitle":"s","action":"a","icon":"https://i.test/a.png",)"
       R"("uri":"tavlin://nimbo.test/login"}})",
       true, false, false, true},
      {R"({"data":[1]})", false},
      {R"({"data":[[1.5]]})", false},
      {R"({"data":[["1"]]})", false},
      {R"({"data":[[9223372036854775808]]})", false},
      {R"({"data":{}})", false},
      {R"({"uri":"not a url"})", false},
      {R"({"uri":""})", false},
      {R"({"uri":3})", false},
      {R"({"grant_dialog":{"title":"t"}})", false},
      {R"([])", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Decoding stands outside the EXPECT_THROW, so every text has to be valid JSON and the
    // expected error can come only from fromJson.
    const auto json = runtime::json::decode(c.json);
    if (!c.decodes) {
      EXPECT_THROW(SubjectHitmapResult::fromJson(json), runtime::Error);
      continue;
    }
    const auto result = SubjectHitmapResult::fromJson(json);
    EXPECT_EQ(result.data.has_value(), c.hasData);
    EXPECT_EQ(result.uri.has_value(), c.hasURI);
    EXPECT_EQ(result.grantDialog.has_value(), c.hasDialog);
    // Written back: the same keys, the empty ones left out, and it reads the same again.
    const auto written = result.toJson();
    EXPECT_EQ(written.contains("data"), c.hasData);
    EXPECT_EQ(written.contains("uri"), c.hasURI);
    EXPECT_EQ(written.contains("grant_dialog"), c.hasDialog);
    // Compares the written forms: a payload that was written and read again must write the same
    // JSON.
    EXPECT_EQ(SubjectHitmapResult::fromJson(written).toJson(), written);
  }
}

}  // namespace
}  // namespace selka
