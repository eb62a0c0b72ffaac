/*
 * Checks the logic behind the browsing history list without drawing it: the day label of a record,
 * the headers placed between records, the host calls that fetch and delete records, and the mark
 * added to a link opened from the history. The day tests pass in a fixed clock and zone, so they
 * give the same result on any day. The host tests script a reply first, start the call, then flush
 * the fixture so that the future's callbacks have run before the outcome is compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/models/nmb_subject.hpp"
#include "module/pages/history/browsable.hpp"
#include "module/pages/history/browsing_history_utils.hpp"
#include "module/pages/history/history_time.hpp"
#include "module/pages/history/nmb_browsing_history_manager.hpp"
#include "module/testing/module_fixture.hpp"
#include "platform/runtime/errors.hpp"

namespace app {
namespace history_manager_test {

using channels::Value;
using host::HostReply;

// 2026-03-10 10:00 in Shanghai (02:00 UTC).
const runtime::Instant kNow = runtime::Instant(runtime::Duration(1773108000LL * 1000000LL));

// Fixes both inputs that decide what counts as today. The clock reads 10:00 on 10 March in this
// zone, so today began at 16:00 UTC on 9 March.
struct Pinned {
  runtime::FakeClock clock{kNow};
  std::shared_ptr<const runtime::TimeZone> zone = runtime::TimeZone::named("Asia/Shanghai");
};

std::shared_ptr<BasicContent> viewedAt(const std::string& time, const std::string& id = "x") {
  auto movie = std::make_shared<NMBMovie>();
  movie->id = id;
  movie->type = "movie";
  // An empty string leaves browsing_time unset, so it stands for a record without a time; a text
  // such as "yesterday" is set and tests parsing instead.
  if (!time.empty()) movie->browsing_time = time;
  return movie;
}

// "今天:a" for a header, the id for a record.
std::vector<std::string> rowsOf(const HistoryArray& array) {
  std::vector<std::string> out;
  for (const auto& item : array.items) {
    // Headers share the list with records and are told apart by their dynamic type. The brackets
    // keep a label from being mistaken for an id, and a header without a label shows as "[]".
    const auto* header = dynamic_cast<const HistoryTime*>(item.get());
    out.push_back(header ? "[" + header->label.value_or("") + "]" : item->id);
  }
  return out;
}

TEST(Browsable, TodayStartsAtLocalMidnightOfTheZone) {
  Pinned p;
  struct Case {
    const char* time;
    const char* label;
  };
  // A time without an offset is read in the given zone, while one with Z or +08:00 is converted to
  // it. Midnight itself still counts as earlier: 00:00:00 gives "更早" and 00:00:01 gives "今天". A
  // missing or unreadable time gives an empty label, not an error.
  const Case cases[] = {
      {"2026-03-10 09:59:00", "今天"},
      {"2026-03-10T00:00:01+08:00", "今天"},
      // 00:30 in Shanghai, still the day before in UTC.
      {"2026-03-09T16:30:00Z", "今天"},
      {"2026-03-10 00:00:00", "更早"},
      {"2026-03-09 23:59:59", "更早"},
      {"2025-12-31", "更早"},
      {"", ""},
      {"yesterday", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(Browsable::getBrowsingDisplayTime(*viewedAt(c.time), p.clock, *p.zone), c.label);
  }
  EXPECT_EQ(Browsable::getBrowsingDisplayTime(HistoryTime("更早"), p.clock, *p.zone), "更早");
  EXPECT_EQ(Browsable::getBrowsingDisplayTime(HistoryTime(), p.clock, *p.zone), "");
  EXPECT_EQ(HistoryTime().getType(), "time");
}

TEST(NMBBrowsingHistoryManager, HeadersStandBeforeEachRunOfOneDayLabel) {
  Pinned p;
  const std::string today = "2026-03-10 08:00:00";
  const std::string earlier = "2026-03-01 08:00:00";
  struct Case {
    const char* name;
    std::vector<std::string> times;
    // Time of the last record on the page before; when unset, a null pointer is passed, as for a
    // first page.
    std::optional<std::string> previousLast;
    std::vector<std::string> rows;
  };
  // A header appears only where the label changes. Two today rows and two earlier ones get headers
  // before rows 0 and 2, while a page that continues the previous page's label starts without one.
  // A row with no readable time gets no header but breaks the run, so the today row after it is
  // headed again.
  const std::vector<Case> cases = {
      {"first page",
       {today, today, earlier, earlier},
       {},
       {"[今天]", "0", "1", "[更早]", "2", "3"}},
      {"after an earlier row", {earlier, earlier}, earlier, {"0", "1"}},
      {"after a today row", {earlier, today}, today, {"[更早]", "0", "[今天]", "1"}},
      {"an unreadable time ends the run",
       {today, "", today},
       {},
       {"[今天]", "0", "1", "[今天]", "2"}},
      {"no times", {"", "no date"}, {}, {"0", "1"}},
      {"empty page", {}, earlier, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryArray array;
    for (std::size_t i = 0; i < c.times.size(); ++i) {
      array.items.push_back(viewedAt(c.times[i], std::to_string(i)));
    }
    const auto previous = c.previousLast ? viewedAt(*c.previousLast) : nullptr;
    HistoryArray& same =
        NMBBrowsingHistoryManager::updateTimeItems(previous.get(), array, p.clock, *p.zone);
    // Headers are inserted into the caller's own array, and the returned reference is that same
    // object.
    EXPECT_EQ(&same, &array);
    EXPECT_EQ(rowsOf(array), c.rows);
  }
}

// Turns a future into comparable text. The callbacks write to a local by reference, so the flush
// has to come before the return; a future that never completes leaves "pending".
std::string outcomeText(runtime::Future<HistoryArray> f, testing::ModuleFixture& m) {
  std::string text = "pending";
  f.then([&](const HistoryArray& a) {
     text = "page of " + std::to_string(a.items.size());
   }).catchError([&](std::exception_ptr e) { text = "error: " + runtime::errorText(e); });
  m.flush();
  return text;
}

TEST(NMBBrowsingHistoryManager, AsksForTwentyFromAStartAndReadsTheJsonTextOfAPage) {
  testing::ModuleFixture m;
  NMBBrowsingHistoryManager manager;
  // The page arrives as one JSON text, not as a map. An empty record still counts as an item,
  // hence a page of 2.
  m.host.replyValue("history.getItems",
                    Value(R"({"start":20,"count":20,"total":22,"items":[{"type":"movie"},{}]})"));
  EXPECT_EQ(outcomeText(manager.getItems(20), m), "page of 2");
  const auto calls = m.host.callsTo("history.getItems");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].arguments, Value::map({{"start", 20}, {"count", 20}}));
  EXPECT_EQ(m.host.calls().back().channel, "nimbo.container");

  struct Bad {
    const char* name;
    HostReply reply;
    // What the error says, when it is the page's own.
    const char* says = "";
  };
  const Bad bad[] = {
      {"error reply", HostReply::error("e", "no history")},
      {"not a text", HostReply::success(Value::map({{"items", Value::list({})}}))},
      {"not JSON", HostReply::success(Value("{"))},
      {"an array", HostReply::success(Value("[]")), "history page is a list, not an object"},
      {"null", HostReply::success(Value("null")), "history page is null, not an object"},
      {"a failing record", HostReply::success(Value(R"({"items":[{"type":5}]})"))},
      {"not implemented", HostReply::notImplemented()},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    // Drops the previous row's scripted reply so that this row meets only its own.
    m.host.clearScripts();
    m.host.reply("history.getItems", b.reply);
    const std::string outcome = outcomeText(manager.getItems(0), m);
    EXPECT_TRUE(outcome.starts_with("error: ")) << outcome;
    // An empty text is found at position 0, so rows without a message check only that an error
    // came.
    EXPECT_NE(outcome.find(b.says), std::string::npos) << outcome;
  }
}

TEST(NMBBrowsingHistoryManager, DeletesSendParallelListsAndNeedABooleanAnswer) {
  testing::ModuleFixture m;
  NMBBrowsingHistoryManager manager;
  std::vector<std::string> seen;
  auto record = [&](runtime::Future<bool> f) {
    f.then([&](bool ok) {
       seen.push_back(ok ? "true" : "false");
     }).catchError([&](std::exception_ptr) { seen.push_back("error"); });
    m.flush();
  };
  m.host.replyValue("history.deleteItems", Value(true));
  record(manager.deleteItems({"1", "2"}, {"movie", "user"}));
  EXPECT_EQ(
      m.host.callsTo("history.deleteItems").at(0).arguments,
      Value::map({{"ids", Value::list({"1", "2"})}, {"types", Value::list({"movie", "user"})}}));
  m.host.clearScripts();
  // The text "true" is not a boolean, so this ends in an error, whereas the false scripted below
  // is a valid answer and is passed on as a result.
  m.host.replyValue("history.deleteItems", Value("true"));
  record(manager.deleteItems({"1"}, {"movie"}));
  m.host.replyValue("history.deleteAll", Value(false));
  record(manager.deleteAll());
  m.host.clearScripts();
  m.host.reply("history.deleteAll", HostReply::error("e"));
  record(manager.deleteAll());
  EXPECT_EQ(seen, (std::vector<std::string>{"true", "error", "false", "error"}));
  EXPECT_TRUE(m.host.callsTo("history.deleteAll").at(0).arguments.isNull());
}

TEST(BrowsingHistoryLink, JoinsTheQueryBeforeAnyFragment) {
  struct Case {
    const char* uri;
    const char* link;
  };
  // The joiner is "?" when the link has no query and "&" once it has one, even an empty one. A "?"
  // after "#" belongs to the fragment, so "p#a?b" gets a new query before the "#".
  const Case cases[] = {
      {"tavlin://nimbo.test/movie/1", "tavlin://nimbo.test/movie/1?from_history=true"},
      {"tavlin://nimbo.test/movie/1?a=1", "tavlin://nimbo.test/movie/1?a=1&from_history=true"},
      {"tavlin://nimbo.test/movie/1?", "tavlin://nimbo.test/movie/1?&from_history=true"},
      {"", "?from_history=true"},
      {"https://a.test/p?x=1&y=2#top", "https://a.test/p?x=1&y=2&from_history=true#top"},
      {"https://a.test/p#a?b", "https://a.test/p?from_history=true#a?b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(browsingHistoryLink(c.uri), c.link);
  }
  // The bracket of the IPv6 host is never closed, so the link cannot be parsed and the call
  // throws.
  EXPECT_THROW(browsingHistoryLink("http://[::1/x"), runtime::FormatException);
}

TEST(BrowsingHistoryLink, TheHostOpensTheMarkedLink) {
  testing::ModuleFixture m;
  m.host.replyValue("URLRouter.routeURL", Value(true));
  m.runInAppZone([] { onPressedBrowsingHistoryItem("tavlin://nimbo.test/note/7"); });
  m.flush();
  const auto calls = m.host.callsTo("URLRouter.routeURL");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].arguments["url"].asString(), "tavlin://nimbo.test/note/7?from_history=true");
}

}  // namespace history_manager_test
}  // namespace app
