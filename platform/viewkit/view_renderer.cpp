#include "platform/viewkit/view_renderer.hpp"

#include <cmath>

#include "platform/runtime/atomic_write.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"
#include "platform/ui_raster/screen_problem_log.hpp"
#include "platform/ui_raster/screenshot.hpp"

namespace viewkit {
namespace {

constexpr int kSettleFrames = 4;

}  // namespace

std::unique_ptr<ui::RasterSurface> renderWidgetTree(ui::WidgetPtr widget, ui::Size size,
                                                    double scale,
                                                    std::vector<std::string>* problems) {
  if (!(std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 &&
        size.height > 0 && std::isfinite(scale) && scale > 0)) {
    throw runtime::ArgumentError("a picture needs a positive finite size and scale");
  }
  // A window of its own: these bindings nest inside any the caller has and end with this call.
  ui::PlatformDispatcher dispatcher;
  dispatcher.setDevicePixelRatio(scale);
  dispatcher.setPhysicalSize({size.width * scale, size.height * scale});
  ui::SchedulerBinding scheduler;
  ui::WidgetsBinding binding;
  binding.attachRootWidget(std::move(widget));
  scheduler.runFrame();
  // Views that change once shown (an image loaded on appear) get a few more frames to settle.
  for (int frame = 0; frame < kSettleFrames; ++frame) {
    runtime::EventLoop::current().runUntilIdle();
    if (!scheduler.hasScheduledFrame()) break;
    scheduler.runFrame();
  }
  // The checks first: their own rasters are gone before the picture's surface is made, so the
  // two are never held at once.
  if (problems != nullptr) *problems = ui::ScreenProblemLog::find(binding);
  auto surface = ui::renderLastFrame(binding);
  binding.detachRootWidget();
  runtime::EventLoop::current().runUntilIdle();
  return surface;
}

std::unique_ptr<ui::RasterSurface> renderView(const AnyView& view, ui::Size size,
                                              const EnvironmentValues& environment,
                                              std::vector<std::string>* problems) {
  ViewContext context{environment};
  return renderWidgetTree(ui::make<ui::Center>(ui::CenterArgs{.child = view.build(context)}), size,
                          environment.displayScale, problems);
}

void writeViewPng(const AnyView& view, ui::Size size, const std::string& path,
                  const EnvironmentValues& environment, std::vector<std::string>* problems) {
  const std::vector<std::uint8_t> png = renderView(view, size, environment, problems)->encodePng();
  std::error_code error;
  if (!runtime::writeFileAtomically(path, png, error)) {
    throw ui::RasterIoError("cannot write " + path + ": " + error.message());
  }
}

}  // namespace viewkit
