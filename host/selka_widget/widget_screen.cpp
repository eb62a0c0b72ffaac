#include "host/selka_widget/widget_screen.hpp"

#include "host/selka_widget/widget_taps.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"
#include "platform/ui_raster/raster_pool.hpp"
#include "platform/ui_raster/raster_surface.hpp"
#include "platform/ui_raster/screen_problem_log.hpp"
#include "platform/ui_raster/screenshot.hpp"
#include "platform/widgetkit/widget_backdrop.hpp"
#include "platform/widgetkit/widget_family.hpp"
#include "platform/widgetkit/widget_rendering.hpp"

namespace host {
namespace {

constexpr int kSettleFrames = 4;

// Views that change once shown (a web image loads on appear) get a few frames to settle.
void settle(ui::SchedulerBinding& scheduler) {
  for (int frame = 0; frame < kSettleFrames; ++frame) {
    runtime::EventLoop::current().runUntilIdle();
    if (!scheduler.hasScheduledFrame()) break;
    scheduler.runFrame();
  }
}

}  // namespace

WidgetScreenResult drawWidgetEntry(const widgetkit::WidgetConfiguration& configuration,
                                   const widgetkit::AnyTimelineEntry& entry,
                                   widgetkit::WidgetEnvironment environment,
                                   const std::string& pngPath, const std::vector<std::string>& taps,
                                   PeakMeter* meter) {
  const bool lockScreen = widgetkit::isAccessoryFamily(environment.family);
  if (lockScreen) environment.colorScheme = viewkit::ColorScheme::dark;
  const auto rendered = widgetkit::renderWidget(configuration, entry, environment);
  const auto screen = ui::make<ui::ColoredBox>(
      {.color = lockScreen ? widgetkit::lockScreenWallpaper()
                           : widgetkit::homeScreenWallpaper(environment.colorScheme),
       .child = rendered.widget});

  auto& dispatcher = ui::PlatformDispatcher::instance();
  dispatcher.setDevicePixelRatio(environment.displayScale);
  dispatcher.setPhysicalSize(ui::Size{rendered.size.width * environment.displayScale,
                                      rendered.size.height * environment.displayScale});
  auto& binding = ui::WidgetsBinding::instance();
  auto& scheduler = ui::SchedulerBinding::instance();
  binding.attachRootWidget(screen);
  scheduler.runFrame();
  settle(scheduler);

  WidgetScreenResult result;
  result.widgetURL = rendered.widgetURL;
  if (meter != nullptr) meter->pause();
  if (!pngPath.empty()) {
    const auto surface = ui::renderLastFrame(binding);
    result.pixelWidth = surface->pixelWidth();
    result.pixelHeight = surface->pixelHeight();
    surface->writePng(pngPath);
  }
  result.problems = ui::ScreenProblemLog::find(binding);
  // The raster pool keeps the picture's memory for pictures to come: its raster, and the copy of
  // each poster and cover made ready to draw. That is the system's drawing, not the widget's, and
  // goes back before the widget is measured again, as the allocator's free lists do in resume().
  ui::raster::RasterPool::shared().trim();
  if (meter != nullptr) meter->resume();
  for (const auto& tap : taps) {
    if (const auto at = tapTarget(tap, environment.assets.get())) {
      tapWidgetAt(*at);
      scheduler.runFrame();
      settle(scheduler);
    } else {
      result.missedTaps.push_back(tap);
    }
  }
  binding.detachRootWidget();
  runtime::EventLoop::current().runUntilIdle();
  return result;
}

}  // namespace host
