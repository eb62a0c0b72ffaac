/*
 * Draws a widget showing one poster to a PNG and checks that the shared raster pool holds no idle
 * bytes once drawWidgetEntry returns. The provider supplies an entry with a fixed date, and the
 * configuration's closure turns that entry into a resizable bitmap view. The event loop and the
 * text engine are set up first because drawing relies on the current ones.
 */
#include "host/selka_widget/widget_screen.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "host/selka_widget/process_memory.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/runtime/testing/temp_dir.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/raster_pool.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/widgetkit/widget_configuration.hpp"

namespace {

struct PosterEntry {
  runtime::Instant date;
};

class PosterProvider final : public widgetkit::TimelineProvider<PosterEntry> {
 public:
  PosterEntry placeholder(const widgetkit::TimelineProviderContext&) const override {
    // The fake clock's start keeps the date the same on every run, whatever the real time is.
    return {runtime::FakeClock::kDefaultStart};
  }
  void getSnapshot(const widgetkit::TimelineProviderContext& c,
                   widgetkit::Completion<PosterEntry> done) const override {
    done(placeholder(c));
  }
  void getTimeline(const widgetkit::TimelineProviderContext& c,
                   widgetkit::Completion<widgetkit::Timeline<PosterEntry>> done) const override {
    done({{placeholder(c)}, widgetkit::TimelineReloadPolicy::never()});
  }
};

// What the widget process holds after its picture is drawn is the widget's own again: the
// raster and the poster made ready to draw are not kept for pictures to come.
TEST(WidgetScreenTest, ThePicturesRasterMemoryIsNotKeptForTheWidgetsNextStretch) {
  runtime::testing::FakeLoop loop;
  // The current engine outlives this test, so the one it replaces is kept and put back at the end.
  const auto previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  const auto poster = ui::Bitmap::filled(600, 400, 0xFF3A7BD5);
  const auto configuration = widgetkit::StaticConfiguration(
      "PosterWidget", PosterProvider(), [poster](const PosterEntry&) {
        return viewkit::AnyView(viewkit::Image::fromBitmap(poster).resizable());
      });
  const widgetkit::AnyTimelineEntry entry = configuration.provider().placeholder({});
  widgetkit::WidgetEnvironment environment;
  environment.family = widgetkit::WidgetFamily::systemMedium;
  const runtime::testing::TempDir folder;
  host::PeakMeter meter;
  // The path must not be empty: without one drawWidgetEntry skips rasterizing, and the pool would
  // have nothing to give back.
  const auto shown = host::drawWidgetEntry(configuration, entry, environment,
                                           (folder.path() / "poster.png").string(), {}, &meter);
  // Shows that a picture was really rasterized; the width stays 0 otherwise, and the pool check
  // below would prove nothing.
  EXPECT_GT(shown.pixelWidth, 0);
  EXPECT_EQ(ui::raster::RasterPool::shared().stats().idleBytes, 0u);
  ui::TextEngine::setCurrent(previous);
}

}  // namespace
