// A fresh process's start of the module up to its first frame drawn into pixels, as the demo
// host starts it: the launch argument, the module's asset root and the demo fixtures, the initial
// URL given as the last argument. Ends the moment the frame is drawn (exit status 0; 1 when the
// module did not start or its frame shows no rows), so its parent can time the whole start,
// process and libraries included. With --rows FILE it also writes the boxes and texts the frame
// shows to FILE, for the bare program drawing the same (an untimed run). With --phases it writes
// the moments (CLOCK_MONOTONIC, nanoseconds) main began, the frame was built and it was drawn into
// pixels to descriptor 3 (a pipe its parent leaves there), one line, the moment before it ends.
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bare_rows_file.hpp"
#include "bench/support/screen_rows.hpp"
#include "host/demo_host/demo_host.hpp"
#include "host/test_host/test_host.hpp"
#include "platform/channels/binary_messenger.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/services/asset_bundle.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"
#include "platform/ui_raster/frame_compositor.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace {

std::int64_t monotonicNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Whether the screen's pixels in a box (logical pixels) are not all the white background. Its
// lines are read from the middle outwards: a line of text is inked across its middle, so that a
// row is seen after a few pixels (the check runs inside the timed start).
bool inked(const ui::RasterSurface& screen, const ui::Rect& box) {
  const double ratio = screen.devicePixelRatio();
  const int top = static_cast<int>(box.top * ratio);
  const int bottom = static_cast<int>(std::ceil(box.bottom * ratio));
  const int left = static_cast<int>(box.left * ratio);
  const int right = static_cast<int>(std::ceil(box.right * ratio));
  const int middle = (top + bottom) / 2;
  for (int i = 0; i <= 2 * (bottom - top); ++i) {
    const int y = middle + (i % 2 == 0 ? i / 2 : -(i + 1) / 2);  // middle, above, below, ...
    if (y < top || y >= bottom) continue;
    for (int x = left; x < right; ++x)
      if (screen.pixelAt(x, y) != 0xFFFFFFFFu) return true;
  }
  return false;
}

// A page's rows are on the frame: at least kRows texts painted below its top bar (the first
// fifth of the screen), each inked on the screen. (Any pixel of a white screen is not zero, and
// one row drawn says nothing of the rows after it.)
bool showsRows(const ui::RecordingCanvas& frame, const ui::RasterSurface& screen, ui::Size size) {
  constexpr int kRows = 3;
  int rows = 0;
  for (const auto* c : frame.drawCommands()) {
    if (c->op != ui::RecordingCanvas::Op::drawParagraph || !c->paragraph) continue;
    for (const auto& run : c->paragraph->paintedRuns()) {
      if (run.isBlank()) continue;
      const ui::Rect box = c->ctm.transformRect(run.rect.shift(c->p1))
                               .intersect(ui::Rect::fromLTWH(0, 0, size.width, size.height));
      if (box.isEmpty() || box.top < size.height / 5) continue;
      if (inked(screen, box) && ++rows == kRows) return true;
      break;
    }
  }
  return false;
}

// The boxes and texts on the screen, as a bare program would draw them.
bool writeRows(ui::RenderView& view, const char* path) {
  const ui::ViewConfiguration& config = view.configuration();
  bench::ScreenRows rows(view, 0, 0, [&view](const ui::RenderObject&) {
    return std::vector<const ui::RenderBox*>{view.child()};
  });
  bench::BareScreen screen{config.size.width, config.size.height, config.devicePixelRatio,
                           rows.shownRows()};
  // What lies below the screen (rows in a list's cache extent) is not on the frame.
  const double bottom = config.size.height;
  for (bench::BareRow& row : screen.rows) {
    std::erase_if(row.boxes, [&](const bench::BareBox& b) { return b.y >= bottom; });
    std::erase_if(row.pictures, [&](const bench::BarePicture& p) { return p.y >= bottom; });
    std::erase_if(row.texts, [&](const bench::BareText& t) { return t.y >= bottom; });
  }
  std::ofstream out(path);
  bench::writeScreen(out, screen);
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

extern "C" int nimbo_app_main(channels::BinaryMessenger* messenger, int argc,
                              const char* const* argv, const char* initialUrl);

int main(int argc, char** argv) {
  const std::int64_t began = monotonicNanoseconds();
  const bool withRows = argc == 4 && std::strcmp(argv[1], "--rows") == 0;
  const bool withPhases = argc == 3 && std::strcmp(argv[1], "--phases") == 0;
  if (argc != 2 && !withRows && !withPhases) {
    std::fprintf(stderr, "usage: %s [--rows FILE | --phases] URL\n", argv[0]);
    return 1;
  }
  const char* const url = argv[argc - 1];
  runtime::setDebugPrintSink([](std::string_view) {});
  auto clock = std::make_shared<runtime::FakeClock>(runtime::RealClock().now());
  runtime::EventLoop loop(clock);
  runtime::EventLoop::Scope scope(loop);
  ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  ui::setAssetRoot(NIMBO_MODULE_ASSETS_DIR);
  ui::PlatformDispatcher dispatcher;
  ui::SchedulerBinding scheduler;
  ui::WidgetsBinding binding;
  channels::MessengerLink link;
  host::TestHost testHost(link.hostSide());
  for (const char* channel : {"nimbo.container", "plugins.device_info", "plugins.package_info"})
    testHost.listen(channel);
  host::DemoHost demo(testHost, NIMBO_FIXTURES_DIR);
  const char* const launch[] = {"--theme", "light"};
  if (nimbo_app_main(&link.moduleSide(), 2, launch, url) != 0) return 1;
  ui::RenderView& view = binding.renderView();
  // The frame is put on the screen the moment it is drawn, as a rasterizer takes it at the end of
  // the frame: what the loop does after it (the host's answers to the frame's picture requests,
  // the decodes of those pictures, waited for on virtual time) belongs to the frames after it.
  std::function<void(runtime::Duration)> onFrame = [&](runtime::Duration) {
    if (view.frameCount() == 0) {
      scheduler.addPostFrameCallback(onFrame);  // a frame that put nothing on the screen
      return;
    }
    const std::int64_t built = monotonicNanoseconds();
    const ui::ViewConfiguration& config = view.configuration();
    ui::RasterSurface screen(config.size.width, config.size.height, config.devicePixelRatio);
    ui::FrameCompositor compositor(screen, ui::Color(0xFFFFFFFF));
    compositor.present(view.layer());
    const std::int64_t presented = monotonicNanoseconds();
    const bool drawn =
        showsRows(view.lastFrame(), screen, config.size) && (!withRows || writeRows(view, argv[2]));
    // The pixels are there: what follows (taking the module down) is not part of a start.
    std::fflush(stdout);
    if (withPhases) {
      const std::string line = std::to_string(began) + " " + std::to_string(built) + " " +
                               std::to_string(presented) + "\n";
      if (write(3, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        std::fprintf(stderr, "--phases: no pipe at descriptor 3 to write them to\n");
        _exit(1);
      }
    }
    _exit(drawn ? 0 : 1);
  };
  scheduler.addPostFrameCallback(onFrame);
  // Virtual time: frames come as soon as the module asks for them.
  for (int i = 0; i < 200; ++i) loop.advance(runtime::Duration(16'000));
  return 1;
}
