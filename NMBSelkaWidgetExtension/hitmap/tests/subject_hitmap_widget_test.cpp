/*
 * Runs the hitmap widget from request to drawn cells without a network. The fixture installs a
 * fake transport, a temporary app group root, a time zone and a main bundle as process-wide
 * defaults, and clears them after each of its tests. Tests that fetch enqueue a reply, ask the
 * provider or the session, and run the main loop so that the completion arrives. The plain tests
 * need no provider: they call the request's parser, the cell metrics or the view directly.
 */
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_widget.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_accessory_rectangular_view.hpp"
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_provider.hpp"
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_request.hpp"
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_widget_entry_view.hpp"
#include "NMBSelkaWidgetExtension/session/api_session.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/data_parser.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/session_task_error.hpp"
#include "platform/foundation/testing/fake_transport.hpp"
#include "platform/foundation/testing/main_queue_loop.hpp"
#include "platform/foundation/time_zone.hpp"
#include "platform/foundation/url_request.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/temp_dir.hpp"
#include "platform/ui/testing/finder_matchers.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/viewkit/tests/view_test_support.hpp"
#include "platform/widgetkit/widget_configuration.hpp"
#include "platform/widgetkit/widget_family.hpp"

#ifndef SELKA_BUNDLE_DIR
// This only keeps the file compiling. SetUp opens the main bundle at this directory and the
// snapshot test reads a 31-day sample from it, so the build has to pass the real path.
#define SELKA_BUNDLE_DIR ""
#endif

namespace selka {
namespace {

using foundation::testing::FakeTransport;

// Its link differs from the payload links used in the tap test, so the result shows which of the
// two was chosen.
constexpr const char* kDialog =
    R"({"title":"登录","subtitle":"看看你的标记","action":"去登录",)"
    R"("icon":"https://img.nimbo.test/i.png","uri":"tavlin://nimbo.test/login"})";

// 2026-05-01 23:30 in Shanghai.
const runtime::Instant kLateEvening(runtime::seconds(1777649400));

// Holds the provider and the fakes around it. What SetUp installs is global to the process, so a
// default added there needs its reset in TearDown, or it leaks into the plain tests below.
class SubjectHitmapWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(groups_.path());
    // This has to come before the test's first request, because the shared session holds on to the
    // transport it sees first.
    foundation::URLTransport::setDefaultTransport(transport_);
    foundation::TimeZone::setDefaultIdentifier("Asia/Shanghai");
    foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(SELKA_BUNDLE_DIR));
    main_.fake().clock().setNow(kLateEvening);
  }
  void TearDown() override {
    // Held replies are let go and the loop is run while the defaults are still in place, so that a
    // late callback does not land in the next test.
    transport_->releaseAll();
    main_.run();
    foundation::URLTransport::setDefaultTransport(nullptr);
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(std::nullopt);
    foundation::TimeZone::setDefaultIdentifier(std::nullopt);
    foundation::Bundle::setMainBundle(nullptr);
  }

  // Asks the provider for a timeline and runs the main loop until the completion has stored it.
  // The caller must have enqueued a reply first, or the request stays held.
  widgetkit::Timeline<SubjectHitmapEntry> timeline() {
    std::optional<widgetkit::Timeline<SubjectHitmapEntry>> out;
    provider_.getTimeline(widgetkit::TimelineProviderContext::forFamily(family_),
                          widgetkit::Completion<widgetkit::Timeline<SubjectHitmapEntry>>(
                              "timeline", [&](auto t) { out = std::move(t); }));
    main_.run();
    EXPECT_TRUE(out) << "the timeline did not complete";
    // If nothing came, the EXPECT has already failed the test; an empty timeline lets the caller
    // go on without reading an empty optional.
    return out.value_or(widgetkit::Timeline<SubjectHitmapEntry>{});
  }

  const widgetkit::WidgetFamily family_ = widgetkit::WidgetFamily::accessoryRectangular;
  SubjectHitmapProvider provider_;
  runtime::testing::TempDir groups_;
  foundation::testing::MainQueueLoop main_;
  // The shared session keeps the transport it first saw, so every test of this program uses
  // the same one.
  static std::shared_ptr<FakeTransport> sharedTransport() {
    // Living as long as the program, it also gathers the requests of all fixture tests. Tests
    // therefore compare its counts with ones taken beforehand, or count back from the end.
    static const auto transport = std::make_shared<FakeTransport>();
    return transport;
  }
  std::shared_ptr<FakeTransport> transport_ = sharedTransport();
};

// Any failure, whether of status, JSON, shape or connection, gives a timeline with no entry, not
// the sample, and the reload time stays the same as after a success.
TEST_F(SubjectHitmapWidgetTest, TimelineHasTheFetchedEntryOrNoneAndReloadsAnHourLater) {
  struct Case {
    const char* name;
    FakeTransport::Reply reply;
    bool entry;
  };
  const Case cases[] = {
      {"payload", FakeTransport::Reply::http(200, R"({"data":[[1],[]],"uri":"tavlin://a.test/x"})"),
       true},
      {"status 500", FakeTransport::Reply::http(500, R"({"data":[]})"), false},
      {"not a payload", FakeTransport::Reply::http(200, R"({"data":[1]})"), false},
      {"not JSON", FakeTransport::Reply::http(200, "<html>"), false},
      {"no connection",
       FakeTransport::Reply::failure(foundation::URLError::Code::cannotConnectToHost), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport_->enqueue(c.reply);
    // Taken before the loop runs, because the reload is expected one hour after the moment of
    // asking.
    const auto asked = main_.loop().now();
    const auto t = timeline();
    ASSERT_EQ(t.entries.size(), c.entry ? 1u : 0u);
    // 23:30 reloads at 00:30 of the next day, a failed fetch too.
    EXPECT_EQ(t.policy, widgetkit::TimelineReloadPolicy::after(asked + runtime::seconds(3600)));
    if (c.entry) {
      EXPECT_FALSE(t.entries[0].isPlaceholder);
      EXPECT_EQ(t.entries[0].result.data->size(), 2u);
    }
  }
  const auto sent = transport_->sent();
  ASSERT_GE(sent.size(), std::size(cases));
  // Each of the five cases sends one request, so this test's first one is five from the end,
  // whatever earlier tests have sent.
  const auto& first = sent[sent.size() - std::size(cases)];
  EXPECT_EQ(first.request.httpMethod(), "GET");
  EXPECT_EQ(first.request.url().path(), "/api/v2/widget/hitmap");
  const auto query = first.request.url().query().value_or("");
  // Only the presence of the two parameters is checked, not the value of _sig.
  EXPECT_NE(query.find("_sig="), std::string::npos);
  EXPECT_NE(query.find("alt=json"), std::string::npos);
}

// A payload that is valid JSON but has the wrong shape must reach the caller as a session error
// and not as the reader's own exception.
TEST_F(SubjectHitmapWidgetTest, TheResponseErrorOfAnUndecodablePayloadIsAnUnexpectedObject) {
  transport_->enqueue(FakeTransport::Reply::http(200, R"({"data":[["x"]]})"));
  // The outer optional tells a callback that never ran from one that brought an error.
  std::optional<foundation::Result<SubjectHitmapResult>> reply;
  APISession::shared().session().send(
      SubjectHitmapRequest(), [&](foundation::Result<SubjectHitmapResult> r) { reply.emplace(r); });
  main_.run();
  ASSERT_TRUE(reply);
  ASSERT_FALSE(reply->ok());
  EXPECT_EQ(reply->error()->kind(), foundation::SessionTaskError::Kind::unexpectedObject);
}

// Works on the request's parser and response step alone, so it needs neither the fixture nor a
// transport.
TEST(SubjectHitmapRequestTest, AReplyOfYearsOfDaysKeepsTheShownDaysAndStillChecksEveryDay) {
  const SubjectHitmapRequest request;
  const foundation::URLResponse response(
      *foundation::URL::URLWithString("https://api.nimbo.test/x"), 200);
  // Day i has i % 7 marks (none for a multiple of 7); `bad` gives one day a text.
  const auto reply = [](std::size_t count, std::optional<std::size_t> bad) {
    runtime::Json json = {{"uri", "tavlin://nimbo.test/mine"}, {"data", runtime::Json::array()}};
    for (std::size_t i = 0; i < count; ++i) {
      runtime::Json day = runtime::Json::array();
      if (i % 7 != 0) day.push_back(static_cast<int>(i % 7));
      // The text comes after the day's count, if it has one: day 0 becomes ["x"] and day 50000,
      // with 50000 % 7 = 6, becomes [6, "x"].
      if (bad && *bad == i) day.push_back("x");
      json["data"].push_back(day);
    }
    return runtime::json::encode(json);
  };
  const auto read = [&](const std::string& text) {
    // Goes through the same two steps for every text, parsing and then building the result, so an
    // expected error may come from either of them.
    return request.response(request.dataParser()->parse(text), response);
  };
  struct Case {
    std::size_t days;
    std::size_t kept;
  };
  for (const auto& c : {Case{5, 5}, Case{33, 33}, Case{100000, 33}}) {
    SCOPED_TRACE(c.days);
    const auto result = read(reply(c.days, std::nullopt));
    ASSERT_TRUE(result.data);
    ASSERT_EQ(result.data->size(), c.kept);
    // The last days, in order: the rows are those of the whole reply.
    for (std::size_t k = 0; k < c.kept; ++k) {
      // Maps a kept position back to its place in the reply. For 100000 days, k = 0 is day 99967,
      // a multiple of 7 with no marks, and k = 32 is day 99999 with 4.
      const std::size_t i = c.days - c.kept + k;
      EXPECT_EQ(SubjectHitmapResult::marksTotal((*result.data)[k]), static_cast<int>(i % 7));
    }
    EXPECT_EQ(result.uri->absoluteString(), "tavlin://nimbo.test/mine");
  }
  // Days 0 and 50000 are among the dropped ones and 99999 is the last one kept; each must fail the
  // reply, so days cannot be skipped unchecked.
  for (const std::size_t bad : {std::size_t{0}, std::size_t{50000}, std::size_t{99999}}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(read(reply(100000, bad)), foundation::SessionTaskError);
  }
  // A key given twice: the last value is the one read, as for any reply.
  const auto twice = read(R"({"data":[[1],[2]],"data":[[3]]})");
  ASSERT_TRUE(twice.data);
  EXPECT_EQ(*twice.data, (std::vector<std::vector<std::int64_t>>{{3}}));
  // Null is read as missing data, while an object in place of the list is an error.
  EXPECT_FALSE(read(R"({"data":null})").data);
  EXPECT_THROW(read(R"({"data":{"a":[1]}})"), foundation::SessionTaskError);
  EXPECT_EQ(request.dataParser()->contentType(), "application/json");
}

// The provider runs one fetch at a time. A replaced fetch still completes, with an empty timeline,
// so its caller is not left waiting. A snapshot whose own fetch fails shows the sample instead,
// marked as a placeholder.
TEST_F(SubjectHitmapWidgetTest, SnapshotFallsBackToTheSampleAndANewFetchCancelsTheOldOne) {
  // The timeline's reply is held; the snapshot that follows cancels it.
  const auto before = transport_->sent().size();
  const auto cancelledBefore = transport_->cancelled().size();
  std::optional<widgetkit::Timeline<SubjectHitmapEntry>> held;
  provider_.getTimeline(widgetkit::TimelineProviderContext::forFamily(family_),
                        widgetkit::Completion<widgetkit::Timeline<SubjectHitmapEntry>>(
                            "timeline", [&](auto t) { held = std::move(t); }));
  // The timeline's request must be out before the 404 is enqueued; otherwise it could take the
  // reply meant for the snapshot.
  ASSERT_TRUE(transport_->waitForSent(before + 1));
  transport_->enqueue(FakeTransport::Reply::http(404, "{}"));
  std::optional<SubjectHitmapEntry> snapshot;
  provider_.getSnapshot(widgetkit::TimelineProviderContext::forFamily(family_),
                        widgetkit::Completion<SubjectHitmapEntry>(
                            "snapshot", [&](auto e) { snapshot = std::move(e); }));
  main_.run();
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->entries.empty());
  // Exactly one more cancellation: the timeline's request, and not the snapshot's own.
  EXPECT_EQ(transport_->cancelled().size(), cancelledBefore + 1);
  ASSERT_TRUE(snapshot);
  EXPECT_TRUE(snapshot->isPlaceholder);
  // The bundle's sample: a whole month with its link.
  ASSERT_TRUE(snapshot->result.data);
  EXPECT_EQ(snapshot->result.data->size(), 31u);
  EXPECT_TRUE(snapshot->result.uri);
  EXPECT_TRUE(
      provider_.placeholder(widgetkit::TimelineProviderContext::forFamily(family_)).isPlaceholder);
}

// Without the sample there is nothing to fall back to, so sampleEntry throws an error that can be
// caught. The bundle put in here is global too; TearDown clears it.
TEST_F(SubjectHitmapWidgetTest, AMissingSampleIsABrokenBuildNotACrash) {
  foundation::Bundle::setMainBundle(
      std::make_shared<foundation::Bundle>(std::nullopt, foundation::PropertyValue::Dictionary{}));
  EXPECT_THROW(SubjectHitmapProvider::sampleEntry(), runtime::StateError);
}

TEST_F(SubjectHitmapWidgetTest, TapOpensTheDialogsLinkElseThePayloadsLinkUnchanged) {
  const auto dialog = NMBGrantDialog::fromJson(runtime::json::decode(kDialog));
  // The query and the fragment are there to show that the link comes back whole, with nothing
  // added or cut.
  const auto own = foundation::URL::URLWithString("tavlin://nimbo.test/archive?a=1#top").value();
  struct Case {
    const char* name;
    std::optional<foundation::URL> uri;
    std::optional<NMBGrantDialog> dialog;
    std::optional<std::string> link;
  };
  const Case cases[] = {
      {"dialog wins", own, dialog, "tavlin://nimbo.test/login"},
      {"own link, no source added", own, std::nullopt, "tavlin://nimbo.test/archive?a=1#top"},
      {"neither", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SubjectHitmapEntry entry;
    entry.result.uri = c.uri;
    entry.result.grantDialog = c.dialog;
    const auto tap = SubjectHitmapWidgetEntryView(entry).tapURL();
    // Links are compared as text, and no link at all has to stay nullopt.
    EXPECT_EQ(tap ? std::optional(tap->absoluteString()) : std::nullopt, c.link);
  }
  // The body does not read the version it is given, so these numbers have no effect inside it.
  const auto configuration = SubjectHitmapWidget().body({17, 0, 0});
  EXPECT_EQ(configuration.kind(), "SubjectHitmapWidget");
  EXPECT_EQ(configuration.displayName(), "书影音档案记录");
  EXPECT_TRUE(configuration.descriptionText().empty());
  EXPECT_EQ(configuration.families(), std::vector{family_});
  EXPECT_TRUE(configuration.areContentMarginsDisabled());
}

// A row of n cells is 10n + 3(n - 1) units wide: 140 for 11 cells, 62 for 5. The side is ten units
// rounded down to whole points, while the gap is three units left unrounded.
TEST(SubjectHitmapViewTest, MonthTitleAndCellMetrics) {
  EXPECT_EQ(SubjectHitmapAccessoryRectangularView::monthTitle(1), "1月㆐书影音记录");
  EXPECT_EQ(SubjectHitmapAccessoryRectangularView::monthTitle(12), "12月㆐书影音记录");
  EXPECT_EQ(SubjectHitmapAccessoryRectangularView::monthTitle(std::nullopt), "书影音记录");
  struct Case {
    double width;
    std::size_t columns;
    double side, gap;
  };
  // At 150 points a unit is 150 / 140, so the side of 10.7 becomes 10 and the gap stays near 3.21.
  // No columns give zeros instead of a division by a meaningless width.
  for (const auto& c : {Case{140, 11, 10, 3}, Case{62, 5, 10, 3}, Case{124, 5, 20, 6},
                        Case{150, 11, 10, 3 * 150.0 / 140}, Case{140, 0, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + " / " + std::to_string(c.columns));
    const auto m = HitmapCellMetrics::forWidth(c.width, c.columns);
    EXPECT_DOUBLE_EQ(m.side, c.side);
    EXPECT_DOUBLE_EQ(m.gap, c.gap);
  }
  // Capped by the height the rows share (rounded down to whole points), the gap three tenths of
  // the side; where the width gives less, the width's rule holds.
  struct Capped {
    double width;
    std::size_t columns;
    double height;
    std::size_t rows;
    double side, gap;
  };
  // For 11 columns in 172 points the width gives a side of 12. Three rows in 54 points allow 18
  // each, so the width decides; two rows in 20 allow only 10, so the height does. With no rows
  // there is no cap, and a negative height gives zeros.
  for (const auto& c : {Capped{172, 1, 54.5, 1, 54, 16.2}, Capped{172, 2, 54, 1, 54, 16.2},
                        Capped{172, 11, 54, 3, 12, 3 * 172.0 / 140}, Capped{172, 11, 20, 2, 10, 3},
                        Capped{172, 11, 54, 0, 12, 3 * 172.0 / 140}, Capped{172, 1, -4, 1, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns, " + std::to_string(c.rows) + " rows in " +
                 std::to_string(c.height));
    const auto m = HitmapCellMetrics::forSpace(c.width, c.columns, c.height, c.rows);
    EXPECT_DOUBLE_EQ(m.side, c.side);
    EXPECT_DOUBLE_EQ(m.gap, c.gap);
  }
}

// A payload of `days` days, every other one marked.
std::string daysPayload(std::size_t days) {
  // Elements with an odd index are marked: two days give [[],[1]], so day 1, the last element, is
  // a marked one.
  std::string json = R"({"data":[)";
  for (std::size_t i = 0; i < days; ++i)
    json += std::string(i > 0 ? "," : "") + (i % 2 ? "[1]" : "[]");
  return json + "]}";
}

// The day cells: every cell, and only a cell, is a box with the cell's corner of 3 points (the
// inner square of a marked today has corners of 1).
ui::testing::Finder dayCells() {
  // The match rests on the corner radius alone, so changing the cell's corner in the view means
  // changing it here, or no cell is found.
  return ui::testing::find::byWidgetPredicate([](const ui::Widget& widget) {
    const auto* box = dynamic_cast<const ui::DecoratedBox*>(&widget);
    return box != nullptr && box->decoration.borderRadius == ui::BorderRadius::circular(3);
  });
}

// Draws the real view at the widget's size and measures each cell. The title must appear in every
// case, even without data, and the cells must be square and lie wholly inside the widget.
TEST(SubjectHitmapViewTest, DrawsTheTitleAndOneSquarePerDayInsideTheWidget) {
  // There is no fixture here to set the zone. The title's month depends on it and on the tester's
  // clock.
  foundation::TimeZone::setDefaultIdentifier("Asia/Shanghai");
  ui::testing::WidgetTester tester;
  tester.loop().clock().setNow(kLateEvening);
  viewkit::EnvironmentValues environment;
  environment.colorScheme = viewkit::ColorScheme::dark;
  const ui::Size widget = widgetkit::widgetSize(widgetkit::WidgetFamily::accessoryRectangular);
  // 172 x 76 points; the test engine's title line is 13 points high, so 76 - 13 - 3 x 3 = 54
  // points lie under the title for the rows.
  struct Case {
    const char* name;
    std::string json;
    std::size_t cells;
    double side;
  };
  const Case cases[] = {
      {"no data", R"({})", 0, 0},
      {"empty", R"({"data":[]})", 0, 0},
      // One row of one or two cells: ten units would be 172 and 74 points, so the side is
      // capped to the height under the title.
      {"one day", daysPayload(1), 1, 54},
      {"two days", daysPayload(2), 2, 54},
      // From here the width decides: 172 / 62 and 172 / 140 points a unit, rounded down.
      {"five days", daysPayload(5), 5, 27},
      {"eleven days", daysPayload(11), 11, 12},
      {"a 31-day month", daysPayload(31), 31, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = std::make_shared<const SubjectHitmapResult>(
        SubjectHitmapResult::fromJson(runtime::json::decode(c.json)));
    viewkit::testing::showView(tester, SubjectHitmapAccessoryRectangularView(result), widget,
                               environment);
    EXPECT_THAT(ui::testing::find::text("5月㆐书影音记录"), ui::testing::findsOneWidget());
    // The count covers marked and unmarked days alike, since each day has a box of its own.
    EXPECT_THAT(dayCells(), ui::testing::findsNWidgets(c.cells));
    for (const auto* element : dayCells().evaluate()) {
      // getRect takes a finder, so each cell is picked out again by its element's address; the
      // cells' shared look would match them all.
      const ui::Rect cell = tester.getRect(ui::testing::find::byElementPredicate(
          [element](const ui::Element& e) { return &e == element; }));
      EXPECT_DOUBLE_EQ(cell.width(), c.side);
      EXPECT_DOUBLE_EQ(cell.height(), c.side);
      EXPECT_GE(cell.left, 0);
      EXPECT_GE(cell.top, 0);
      EXPECT_LE(cell.right, widget.width);
      EXPECT_LE(cell.bottom, widget.height);
    }
    // Takes the errors gathered while this case was drawn, so they are reported under its name and
    // not under the next one's.
    EXPECT_TRUE(tester.takeErrors().empty());
  }
  // The checks above are EXPECTs, which do not leave the function when they fail, so this reset is
  // reached; a failing ASSERT would skip it.
  foundation::TimeZone::setDefaultIdentifier(std::nullopt);
}

}  // namespace
}  // namespace selka
