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

constexpr const char* kDialog =
    R"({"title":"登录","subtitle":"看看你的标记","action":"去登录",)"
    R"("icon":"https://img.nimbo.test/i.png","uri":"tavlin://nimbo.test/login"})";

class StandInWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(groups_.path());
    foundation::URLTransport::setDefaultTransport(transport_);
  }
  void TearDown() override {
    transport_->releaseAll();
    foundation::URLTransport::setDefaultTransport(nullptr);
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(std::nullopt);
  }

  widgetkit::WidgetConfiguration configuration(const std::string& kind) {
    return widgetkit::widgetOfKind(HomeWidgetsBundle(), kind, {17, 0, 0})->body({17, 0, 0});
  }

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
  std::shared_ptr<FakeTransport> transport_ = std::make_shared<FakeTransport>();
};

TEST_F(StandInWidgetsTest, SnapshotFallsBackToThePlaceholder) {
  transport_->enqueue(FakeTransport::Reply::http(404, "{}"));
  const auto config = configuration("SubjectHitmapWidget");
  std::optional<widgetkit::AnyTimelineEntry> snapshot;
  config.provider().getSnapshot(
      widgetkit::TimelineProviderContext::forFamily(WidgetFamily::accessoryRectangular),
      widgetkit::Completion<widgetkit::AnyTimelineEntry>(
          "snapshot", [&](widgetkit::AnyTimelineEntry e) { snapshot = std::move(e); }));
  main_.run();
  ASSERT_TRUE(snapshot);
  ASSERT_TRUE(snapshot->as<StandInEntry>());
  EXPECT_TRUE(snapshot->as<StandInEntry>()->isPlaceholder);
  EXPECT_EQ(transport_->sent().at(0).request.url().path(), "/api/v2/widget/hitmap");
}

TEST_F(StandInWidgetsTest, PodcastWidgetsReadNoApiAndNeverReloadByThemselves) {
  for (const char* kind : {"PlaylistWidget", "PlayerWidget", "PlayerKeloWidget"}) {
    SCOPED_TRACE(kind);
    const auto t = timeline(configuration(kind));
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.policy, widgetkit::TimelineReloadPolicy::never());
  }
  EXPECT_TRUE(transport_->sent().empty());
}

}  // namespace
}  // namespace selka
