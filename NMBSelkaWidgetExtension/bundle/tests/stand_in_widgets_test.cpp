#include "NMBSelkaWidgetExtension/bundle/stand_in_widgets.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "NMBSelkaWidgetExtension/bundle/home_widgets_bundle.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/testing/fake_transport.hpp"
#include "platform/foundation/testing/main_queue_loop.hpp"
#include "platform/runtime/testing/temp_dir.hpp"

namespace selka {
namespace {

using foundation::testing::FakeTransport;
using widgetkit::WidgetFamily;

// Holds each field that NMBGrantDialog::fromJson requires; lock_widget may be absent and is left
// out.
constexpr const char* kDialog =
    R"({"title":"登录","subtitle":"看看你的标记","action":"去登录",)"
    R"("icon":"https://img.nimbo.test/i.png","uri":"tavlin://nimbo.test/login"})";

class StandInWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(groups_.path());
    foundation::URLTransport::setDefaultTransport(transport_);
  }
  // Undoes the process-wide settings while groups_ and transport_ are still alive, since the
  // fixture's members are destroyed only after TearDown.
  void TearDown() override {
    transport_->releaseAll();
    foundation::URLTransport::setDefaultTransport(nullptr);
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(std::nullopt);
  }

  // The kind must be one the bundle lists on 17, the version from which it offers its full set,
  // because the widget found is used at once.
  widgetkit::WidgetConfiguration configuration(const std::string& kind) {
    return widgetkit::widgetOfKind(HomeWidgetsBundle(), kind, {17, 0, 0})->body({17, 0, 0});
  }

  // Turns the provider's callback into a return value. The callback writes to a local by
  // reference, so it has to complete within main_.run(). If it has not, the check fails and an
  // empty timeline lets the caller go on.
  widgetkit::AnyTimeline timeline(const widgetkit::WidgetConfiguration& config) {
    std::optional<widgetkit::AnyTimeline> out;
    config.provider().getTimeline(
        widgetkit::TimelineProviderContext::forFamily(config.families().front()),
        widgetkit::Completion<widgetkit::AnyTimeline>(
            "timeline", [&](widgetkit::AnyTimeline t) { out = std::move(t); }));
    main_.run();
    EXPECT_TRUE(out) << "the provider did not complete";
    return out.value_or(widgetkit::AnyTimeline{});
  }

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

TEST_F(StandInWidgetsTest, TimelineKeepsThePayloadsGrantDialogOrHasNoEntryWhenTheFetchFails) {
  struct Case {
    const char* name;
    FakeTransport::Reply reply;
    std::size_t entries;
    bool hasDialog;
  };
  // A missing or null dialog is a valid payload and gives one entry without a dialog. A dialog
  // that is present but incomplete fails the whole payload: the malformed row has a title only, so
  // reading the subtitle throws and no entry is made.
  const Case cases[] = {
      {"dialog",
       FakeTransport::Reply::http(200, std::string(R"({"grant_dialog":)") + kDialog + "}"), 1,
       true},
      {"no dialog", FakeTransport::Reply::http(200, R"({"items":[]})"), 1, false},
      {"null dialog", FakeTransport::Reply::http(200, R"({"grant_dialog":null})"), 1, false},
      {"malformed dialog", FakeTransport::Reply::http(200, R"({"grant_dialog":{"title":"x"}})"), 0,
       false},
      {"status 500", FakeTransport::Reply::http(500, R"({"msg":"busy"})"), 0, false},
      {"not JSON", FakeTransport::Reply::http(200, "<html>"), 0, false},
      {"a list", FakeTransport::Reply::http(200, "[]"), 0, false},
      {"no connection",
       FakeTransport::Reply::failure(foundation::URLError::Code::cannotConnectToHost), 0, false},
  };
  const auto config = configuration("SubjectCollectionWidget");
  // Marks where this test's requests begin in the shared list: if 2 were sent earlier, its first
  // is sent[2].
  const auto before = transport_->sent().size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport_->enqueue(c.reply);
    // The policy and the entry's date are compared with this reading exactly, so the loop's clock
    // must not move between it and the request.
    const auto start = main_.loop().now();
    const auto t = timeline(config);
    ASSERT_EQ(t.entries.size(), c.entries);
    // Checked for the failing replies too: a timeline without entries still asks for a reload.
    EXPECT_EQ(t.policy, widgetkit::TimelineReloadPolicy::after(start + runtime::seconds(3600)));
    if (c.entries == 1) {
      const auto* entry = t.entries[0].as<StandInEntry>();
      ASSERT_TRUE(entry);
      EXPECT_EQ(entry->dialog.has_value(), c.hasDialog);
      EXPECT_FALSE(entry->isPlaceholder);
      EXPECT_EQ(entry->date, start);
    }
  }
  const auto sent = transport_->sent();
  ASSERT_GT(sent.size(), before);
  EXPECT_EQ(sent[before].request.url().path(), "/api/v2/widget/subject_realtime_hot_rank");
  EXPECT_EQ(sent[before].request.httpMethod(), "GET");
}

TEST_F(StandInWidgetsTest, DailyMovieReloadsAfterTwoHours) {
  // An empty object is a valid payload without a dialog, which is enough here as only the policy
  // and the path are compared.
  transport_->enqueue(FakeTransport::Reply::http(200, "{}"));
  const auto start = main_.loop().now();
  const auto t = timeline(configuration("NMBSelkaWidget"));
  EXPECT_EQ(t.policy, widgetkit::TimelineReloadPolicy::after(start + runtime::seconds(7200)));
  // The last request in the shared list is the one this test just made. The widget's path is
  // written without a leading slash, and the URL is expected to have it.
  EXPECT_EQ(transport_->sent().back().request.url().path(), "/api/v2/calendar/today");
}

}  // namespace
}  // namespace selka
