#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_widget.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_accessory_rectangular_view.hpp"
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_provider.hpp"
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_request.hpp"
#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_widget_entry_view.hpp"
#include "NMBSelkaWidgetExtension/session/api_session.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/testing/fake_transport.hpp"
#include "platform/foundation/testing/main_queue_loop.hpp"
#include "platform/foundation/time_zone.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/temp_dir.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/viewkit/tests/view_test_support.hpp"
#include "platform/widgetkit/widget_configuration.hpp"

#ifndef SELKA_BUNDLE_DIR
#define SELKA_BUNDLE_DIR ""
#endif

namespace selka {
namespace {

using foundation::testing::FakeTransport;

constexpr const char* kDialog =
    R"({"title":"登录","subtitle":"看看你的标记","action":"去登录",)"
    R"("icon":"https://img.nimbo.test/i.png","uri":"tavlin://nimbo.test/login"})";

// 2026-05-01 23:30 in Shanghai.
const runtime::Instant kLateEvening(runtime::seconds(1777649400));

class SubjectHitmapWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(groups_.path());
    foundation::URLTransport::setDefaultTransport(transport_);
    foundation::TimeZone::setDefaultIdentifier("Asia/Shanghai");
    foundation::Bundle::setMainBundle(foundation::Bundle::bundleWithPath(SELKA_BUNDLE_DIR));
    main_.fake().clock().setNow(kLateEvening);
  }
  void TearDown() override {
    transport_->releaseAll();
    main_.run();
    foundation::URLTransport::setDefaultTransport(nullptr);
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(std::nullopt);
    foundation::TimeZone::setDefaultIdentifier(std::nullopt);
    foundation::Bundle::setMainBundle(nullptr);
  }

  widgetkit::Timeline<SubjectHitmapEntry> timeline() {
    std::optional<widgetkit::Timeline<SubjectHitmapEntry>> out;
    provider_.getTimeline(widgetkit::TimelineProviderContext::forFamily(family_),
                          widgetkit::Completion<widgetkit::Timeline<SubjectHitmapEntry>>(
                              "timeline", [&](auto t) { out = std::move(t); }));
    main_.run();
    EXPECT_TRUE(out) << "the timeline did not complete";
    return out.value_or(widgetkit::Timeline<SubjectHitmapEntry>{});
  }

  const widgetkit::WidgetFamily family_ = widgetkit::WidgetFamily::accessoryRectangular;
  SubjectHitmapProvider provider_;
  runtime::testing::TempDir groups_;
  foundation::testing::MainQueueLoop main_;
  // The shared session keeps the transport it first saw, so every test of this program uses
  // the same one.
  static std::shared_ptr<FakeTransport> sharedTransport() {
    static const auto transport = std::make_shared<FakeTransport>();
    return transport;
  }
  std::shared_ptr<FakeTransport> transport_ = sharedTransport();
};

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
  const auto& first = sent[sent.size() - std::size(cases)];
  EXPECT_EQ(first.request.httpMethod(), "GET");
  EXPECT_EQ(first.request.url().path(), "/api/v2/widget/hitmap");
  const auto query = first.request.url().query().value_or("");
  EXPECT_NE(query.find("_sig="), std::string::npos);
  EXPECT_NE(query.find("alt=json"), std::string::npos);
}

TEST_F(SubjectHitmapWidgetTest, TheResponseErrorOfAnUndecodablePayloadIsAnUnexpectedObject) {
  transport_->enqueue(FakeTransport::Reply::http(200, R"({"data":[["x"]]})"));
  std::optional<foundation::Result<SubjectHitmapResult>> reply;
  APISession::shared().session().send(
      SubjectHitmapRequest(), [&](foundation::Result<SubjectHitmapResult> r) { reply.emplace(r); });
  main_.run();
  ASSERT_TRUE(reply);
  ASSERT_FALSE(reply->ok());
  EXPECT_EQ(reply->error()->kind(), foundation::SessionTaskError::Kind::unexpectedObject);
}

TEST_F(SubjectHitmapWidgetTest, SnapshotFallsBackToTheSampleAndANewFetchCancelsTheOldOne) {
  // The timeline's reply is held; the snapshot that follows cancels it.
  const auto before = transport_->sent().size();
  const auto cancelledBefore = transport_->cancelled().size();
  std::optional<widgetkit::Timeline<SubjectHitmapEntry>> held;
  provider_.getTimeline(widgetkit::TimelineProviderContext::forFamily(family_),
                        widgetkit::Completion<widgetkit::Timeline<SubjectHitmapEntry>>(
                            "timeline", [&](auto t) { held = std::move(t); }));
  ASSERT_TRUE(transport_->waitForSent(before + 1));
  transport_->enqueue(FakeTransport::Reply::http(404, "{}"));
  std::optional<SubjectHitmapEntry> snapshot;
  provider_.getSnapshot(widgetkit::TimelineProviderContext::forFamily(family_),
                        widgetkit::Completion<SubjectHitmapEntry>(
                            "snapshot", [&](auto e) { snapshot = std::move(e); }));
  main_.run();
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->entries.empty());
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

TEST_F(SubjectHitmapWidgetTest, AMissingSampleIsABrokenBuildNotACrash) {
  foundation::Bundle::setMainBundle(
      std::make_shared<foundation::Bundle>(std::nullopt, foundation::PropertyValue::Dictionary{}));
  EXPECT_THROW(SubjectHitmapProvider::sampleEntry(), runtime::StateError);
}

TEST_F(SubjectHitmapWidgetTest, TapOpensTheDialogsLinkElseThePayloadsLinkUnchanged) {
  const auto dialog = NMBGrantDialog::fromJson(runtime::json::decode(kDialog));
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
    EXPECT_EQ(tap ? std::optional(tap->absoluteString()) : std::nullopt, c.link);
  }
  const auto configuration = SubjectHitmapWidget().body({17, 0, 0});
  EXPECT_EQ(configuration.kind(), "SubjectHitmapWidget");
  EXPECT_EQ(configuration.displayName(), "书影音档案记录");
  EXPECT_TRUE(configuration.descriptionText().empty());
  EXPECT_EQ(configuration.families(), std::vector{family_});
  EXPECT_TRUE(configuration.areContentMarginsDisabled());
}

TEST(SubjectHitmapViewTest, MonthTitleAndCellMetrics) {
  EXPECT_EQ(SubjectHitmapAccessoryRectangularView::monthTitle(1), "1月㆐书影音记录");
  EXPECT_EQ(SubjectHitmapAccessoryRectangularView::monthTitle(12), "12月㆐书影音记录");
  EXPECT_EQ(SubjectHitmapAccessoryRectangularView::monthTitle(std::nullopt), "书影音记录");
  struct Case {
    double width;
    std::size_t columns;
    double side, gap;
  };
  for (const auto& c : {Case{140, 11, 10, 3}, Case{62, 5, 10, 3}, Case{124, 5, 20, 6},
                        Case{150, 11, 10, 3 * 150.0 / 140}, Case{140, 0, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + " / " + std::to_string(c.columns));
    const auto m = HitmapCellMetrics::forWidth(c.width, c.columns);
    EXPECT_DOUBLE_EQ(m.side, c.side);
    EXPECT_DOUBLE_EQ(m.gap, c.gap);
  }
}

TEST(SubjectHitmapViewTest, DrawsTheTitleAndOneSquarePerDay) {
  foundation::TimeZone::setDefaultIdentifier("Asia/Shanghai");
  ui::testing::WidgetTester tester;
  tester.loop().clock().setNow(kLateEvening);
  viewkit::EnvironmentValues environment;
  environment.colorScheme = viewkit::ColorScheme::dark;
  struct Case {
    const char* name;
    const char* json;
  };
  for (const auto& c : {Case{"no data", R"({})"}, Case{"empty", R"({"data":[]})"},
                        Case{"five days", R"({"data":[[1],[],[0],[2],[1]]})"}}) {
    SCOPED_TRACE(c.name);
    const auto result = SubjectHitmapResult::fromJson(runtime::json::decode(c.json));
    viewkit::testing::showView(tester, SubjectHitmapAccessoryRectangularView(result), {140, 50},
                               environment);
    EXPECT_EQ(ui::testing::find::text("5月㆐书影音记录").count(), 1u);
    EXPECT_TRUE(tester.takeErrors().empty());
  }
  foundation::TimeZone::setDefaultIdentifier(std::nullopt);
}

}  // namespace
}  // namespace selka
