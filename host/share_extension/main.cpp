// share-extension: plays the OS and the host application for one share. It hands the items
// (image files, a link, a text) to the share extension through an extension context, shows the
// sheet and draws it to PNG, taps what it is told (one picture per step), and serves the API
// from a loopback HTTPS stand-in over the fixtures of a folder (its own certificate authority;
// certificate checks stay on). It prints every request the stand-in answered, how the request
// ended, the hand-over link the host was asked to open and the folder the extension left, and
// last the process's peak memory, which the system caps for share extensions.

#include <malloc.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "NMBSelkaWidgetExtension/request/app_group.hpp"
#include "Nimbo_ShareExtension/controller/share_view_controller.hpp"
#include "host/selka_widget/api_process.hpp"
#include "host/selka_widget/asset_loader.hpp"
#include "host/selka_widget/process_memory.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/dispatch_queue.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/ns_extension_item.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/percent_encoding.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/raster_pool.hpp"
#include "platform/ui_raster/screen_problem_log.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/view_renderer.hpp"

#ifndef SHARE_EXTENSION_BUNDLE_DIR
#define SHARE_EXTENSION_BUNDLE_DIR ""
#endif

namespace {

// The system allows a share extension about this much memory.
constexpr double kShareMemoryLimitMB = 120.0;
// The phone's screen, in points.
constexpr double kScreenWidth = 430;
constexpr double kScreenHeight = 932;
// The sheet lies below the status bar and the sending app's edge.
constexpr double kSheetTop = 59;

int fail(const std::string& message) {
  std::cerr << "share-extension: " << message << "\n";
  return 2;
}

struct Options {
  std::vector<std::string> images;
  std::string url;
  std::optional<std::string> text;
  std::vector<std::string> taps;
  std::string png;
  std::string api;
  std::string appGroupRoot;
  std::string token = "demo-access-token";
  bool signedOut = false;
  std::string theme = "light";
  std::string bundle = SHARE_EXTENSION_BUNDLE_DIR;
  bool verbose = false;
  // Seconds each reply of the stand-in API is held back; while replies are out, the taps act at
  // once instead of after every reply.
  double delayReplies = 0;
  // The sending app shares temporary exports of the files and removes them once the sheet is up.
  bool vanish = false;
  bool strict = false;
};

// Exit status of a strict run whose pictures had screen problems.
constexpr int kProblemsStatus = 4;

// PNG of step `index`: FILE itself first, FILE-2.png ... after.
std::string pngPathFor(const std::string& png, std::size_t index) {
  if (png.empty() || index == 0) return png;
  const std::filesystem::path path(png);
  return (path.parent_path() /
          (path.stem().string() + "-" + std::to_string(index + 1) + path.extension().string()))
      .string();
}

// The process's anonymous memory (what it wrote: heap, stacks, pixels), in kB; -1 unreadable.
double anonymousKB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "RssAnon:") {
      double kb = -1;
      status >> kb;
      return kb;
    }
    std::getline(status, key);
  }
  return -1;
}

// Samples the anonymous memory every millisecond and keeps the highest figure. The estimate
// from the peak at the end (VmHWM less the file pages then) would count the pages of shared
// files the extension maps while it reads them, which are the files', not written memory.
class AnonymousPeak {
 public:
  AnonymousPeak()
      : thread_([this] {
          while (!stop_.load()) {
            const double kb = anonymousKB();
            if (kb > peak_.load()) peak_.store(kb);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~AnonymousPeak() {
    stop_.store(true);
    thread_.join();
  }
  AnonymousPeak(const AnonymousPeak&) = delete;
  AnonymousPeak& operator=(const AnonymousPeak&) = delete;
  double peakMB() const { return std::max(peak_.load(), anonymousKB()) / 1024.0; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<double> peak_{0};
  std::thread thread_;
};

void printMemory(const AnonymousPeak& anonymous) {
  char line[320];
  std::snprintf(line, sizeof line,
                "peak memory: %.1f MB resident (VmHWM), about %.1f MB of it written by the process "
                "(the system allows a share extension about %.0f MB; sampled anonymous peak, the "
                "end-of-run estimate says %.1f MB)",
                host::peakResidentMB(), anonymous.peakMB(), kShareMemoryLimitMB,
                host::peakDirtyEstimateMB());
  std::cout << line << "\n";
  std::snprintf(line, sizeof line, "private memory: %.1f MB (dirty pages at the end)",
                host::privateDirtyMB());
  std::cout << line << "\n";
}

const char* stateName(foundation::NSExtensionContext::State state) {
  switch (state) {
    case foundation::NSExtensionContext::State::open:
      return "still open";
    case foundation::NSExtensionContext::State::completed:
      return "completed";
    case foundation::NSExtensionContext::State::cancelled:
      return "cancelled";
  }
  return "?";
}

// Runs the extension's main queue until it has nothing left: network replies (real time) and
// its timers (virtual time, so the panel's animation and delays take no waiting).
void settle(runtime::EventLoop& loop) {
  for (int round = 0; round < 8; ++round) {
    loop.run();
    if (loop.advanceUntilIdle(runtime::seconds(120))) {
      loop.run();
      return;
    }
  }
}

// Prints the pictures' screen problems (the section is there, empty, when there are none) and
// answers the run's status: a strict run whose pictures had problems ends with kProblemsStatus
// unless it failed otherwise.
int withProblems(const ui::ScreenProblemLog& problems, bool strict, int status) {
  std::cout << "== problems\n";
  for (const auto& line : problems.lines()) std::cout << "  " << line << "\n";
  std::cout.flush();
  if (status != 0) return status;
  return strict && !problems.lines().empty() ? kProblemsStatus : 0;
}

int run(const Options& options) {
  std::error_code ec;
  const auto temp = std::filesystem::temp_directory_path(ec) /
                    ("share-extension-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(temp, ec);
  if (ec) return fail("cannot make a work folder: " + ec.message());
  struct Cleanup {
    std::filesystem::path folder;
    ~Cleanup() {
      std::error_code e;
      std::filesystem::remove_all(folder, e);
    }
  } cleanup{options.appGroupRoot.empty() ? temp : temp / "ca"};

  // The API host first: it forks, and must do so before this process starts threads.
  std::unique_ptr<host::ApiProcess> api;
  if (!options.api.empty()) {
    if (!std::filesystem::is_directory(options.api)) return fail("--api: no folder " + options.api);
    try {
      api = std::make_unique<host::ApiProcess>(
          options.api, temp / "ca", "share-extension",
          std::chrono::milliseconds(static_cast<long long>(options.delayReplies * 1000)));
    } catch (const std::exception& e) {
      return fail(e.what());
    }
  }

  // After the fork: the sampler is a thread.
  const auto anonymous = std::make_unique<AnonymousPeak>();
  for (const auto& image : options.images) {
    if (!std::filesystem::is_regular_file(image)) return fail("--image: no file " + image);
  }
  std::optional<foundation::URL> link;
  if (!options.url.empty()) {
    link = foundation::URL::URLWithString(options.url);
    if (!link) return fail("--url: not a URL: " + options.url);
  }

  auto clock = std::make_shared<runtime::FakeClock>();
  runtime::EventLoop loop(clock);
  runtime::EventLoop::Scope scope(loop);
  foundation::MainQueueBinding mainQueue(loop);

  // The app group the host application shares with the extension, and what the host wrote
  // there: the signed-in user's token.
  const std::filesystem::path groupRoot = options.appGroupRoot.empty()
                                              ? temp / "app-groups"
                                              : std::filesystem::path(options.appGroupRoot);
  std::filesystem::create_directories(groupRoot / std::string(selka::kAppGroupSuiteName), ec);
  foundation::FileManager::defaultManager().setAppGroupContainersRoot(groupRoot);
  // The extension's own temporary folder (its copies of the shared pictures) goes with the run.
  foundation::FileManager::defaultManager().setTemporaryDirectory(temp / "tmp");
  if (auto suite = foundation::UserDefaults::initWithSuiteName(selka::kAppGroupSuiteName)) {
    if (options.signedOut) {
      suite->removeObjectForKey(selka::kAccessTokenKey);
    } else {
      suite->setObject(foundation::PropertyValue(options.token), selka::kAccessTokenKey);
    }
  }
  std::shared_ptr<const viewkit::AssetCatalog> assets;
  if (!options.bundle.empty()) {
    auto bundle = foundation::Bundle::bundleWithPath(options.bundle);
    if (!bundle) return fail("--bundle: not a bundle folder: " + options.bundle);
    foundation::Bundle::setMainBundle(bundle);
    assets = host::loadAssetCatalog(*bundle);
  }
  try {
    if (api) api->routeThroughLoopback();
  } catch (const runtime::Error& e) {
    return fail(e.toString());
  }

  // The screen checks run as in tests; each picture's problems are listed at the end.
  ui::DebugChecksScope checks;
  ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  ui::PlatformDispatcher dispatcher;
  ui::SchedulerBinding scheduler;
  ui::WidgetsBinding binding;

  // The items, as the sending app offers them: one extension item with the text and an
  // attachment per image file (by file URL) and for the link.
  foundation::NSExtensionItem item;
  item.attributedContentText = options.text;
  std::vector<std::filesystem::path> exports;
  for (std::size_t i = 0; i < options.images.size(); ++i) {
    std::filesystem::path image = options.images[i];
    if (options.vanish) {
      // A copy of the sending app's own, so the user's file stays.
      const auto folder = temp / "exports" / std::to_string(i);
      std::filesystem::create_directories(folder, ec);
      const auto copy = folder / image.filename();
      if (!std::filesystem::copy_file(image, copy, ec))
        return fail("--vanish: cannot copy " + image.string());
      exports.push_back(copy);
      image = copy;
    }
    const auto absolute = std::filesystem::absolute(image, ec);
    auto fileURL = foundation::URL::URLWithString(
        "file://" + runtime::percentEncode(absolute.string(), runtime::percent_sets::kPath));
    if (!fileURL) return fail("--image: no file URL for " + image.string());
    item.attachments.push_back(foundation::NSItemProvider::withContentsOfURL(*fileURL));
  }
  if (link) {
    auto provider = std::make_shared<foundation::NSItemProvider>();
    provider->registerObject("public.url", std::any(*link));
    item.attachments.push_back(provider);
  }
  auto context = std::make_shared<foundation::NSExtensionContext>(std::vector<std::any>{item});

  std::optional<foundation::URL> opened;
  auto controller = share::ShareViewController::make();
  controller->setExtensionContext(context);
  controller->setApplicationOpenURL([&opened](const foundation::URL& url) {
    opened = url;
    std::cout << "host asked to open: " << url.absoluteString() << "\n";
  });
  controller->setViewSize(kScreenWidth, kScreenHeight - kSheetTop);
  std::cout << "share: " << options.images.size() << " image(s)"
            << (link ? ", link " + link->absoluteString() : std::string())
            << (options.text ? ", text \"" + *options.text + "\"" : std::string()) << "\n";
  controller->viewDidLoad();
  settle(loop);

  viewkit::EnvironmentValues environment;
  environment.colorScheme =
      options.theme == "dark" ? viewkit::ColorScheme::dark : viewkit::ColorScheme::light;
  environment.displayScale = 3;
  environment.assets = assets;
  std::size_t pictures = 0;
  int status = 0;
  ui::ScreenProblemLog problems;
  const auto picture = [&](const std::string& what) {
    if (options.png.empty()) return;
    const auto path = pngPathFor(options.png, pictures++);
    try {
      // The screen: the sending app dimmed behind the sheet, which starts below the status bar.
      const viewkit::AnyView screen =
          viewkit::ZStack(viewkit::Alignment::topLeading(),
                          {viewkit::Color(ui::Color(0xFF6E6E73)),
                           controller->view(loop.now())
                               .clipShape(viewkit::ClipShape::roundedRectangle(10))
                               .offset(0, kSheetTop)});
      std::vector<std::string> found;
      viewkit::writeViewPng(screen, {kScreenWidth, kScreenHeight}, path, environment, &found);
      problems.add("picture (" + what + ")", found);
      // The raster pool keeps the picture's blocks (the copy of each thumbnail made ready to
      // draw, masks, layers) for pictures to come; the screen is drawn now, and the next
      // picture is a step and a reading away, so they go back to the system.
      ui::raster::RasterPool::shared().trim();
      std::cout << "  picture (" << what << ") -> " << path << "\n";
    } catch (const runtime::Error& e) {
      std::cout << "  picture (" << what << ") not drawn: " << e.toString() << "\n";
      status = 1;
    }
  };
  const auto describe = [&] {
    const auto& model = *controller->viewModel();
    std::cout << "sheet: " << (controller->isSheetShown() ? "shown" : "not shown") << ", "
              << model.images().size() << " image(s), title \"" << model.title() << "\", text \""
              << model.content() << "\", card " << (model.cardData() ? "shown" : "none")
              << ", 发布 " << (model.canPost() ? "enabled" : "disabled");
    if (const auto notice = model.unreadableImagesNotice(); !notice.empty()) {
      std::cout << ", notice \"" << notice << "\"";
    }
    if (controller->isProgressViewShown()) std::cout << "; progress panel shown";
    if (context->state() != foundation::NSExtensionContext::State::open) {
      std::cout << "; request " << stateName(context->state());
    }
    if (const auto& alert = controller->presentedAlert()) {
      std::cout << "; alert \"" << alert->title.value_or(alert->message.value_or("")) << "\"";
    }
    std::cout << "\n";
  };
  describe();
  picture("sheet");
  if (!exports.empty()) {
    for (const auto& file : exports) std::filesystem::remove(file, ec);
    std::cout << "the sending app removed the " << exports.size() << " shared file(s)\n";
  }

  for (const auto& label : options.taps) {
    std::cout << "tap \"" << label << "\"\n";
    if (!controller->tap(label)) {
      std::cout << "  no control \"" << label << "\" on screen\n";
      status = 3;
      break;
    }
    if (label == "发布") {
      // The panel as it looks a second into its animation, while the requests are out.
      loop.advance(runtime::milliseconds(1200));
      describe();
      picture("sending");
    }
    if (options.delayReplies > 0) {
      // The replies are still out: only what is ready now runs, as a user would see it.
      loop.runUntilIdle();
    } else {
      settle(loop);
    }
    describe();
    picture("after " + label);
  }
  if (options.delayReplies > 0) {
    settle(loop);
    std::cout << "after the replies: ";
    describe();
  }

  // The extension's last completion handler may still wait for its post.
  settle(loop);
  // As the system does, the process lives as long as the handler waits (a hidden post).
  if (!context->waitForCompletionHandlers(std::chrono::milliseconds(0))) {
    std::cout << "the extension's completion handler waits for its post\n";
    std::cout.flush();
    while (!context->waitForCompletionHandlers(std::chrono::seconds(1))) settle(loop);
  }
  std::cout << "request: " << stateName(context->state());
  if (const auto error = context->cancelError()) std::cout << " (" << *error << ")";
  std::cout << "\n";
  if (opened) {
    std::cout << "hand-over link: " << opened->absoluteString() << "\n";
    const auto container =
        foundation::FileManager::defaultManager().containerURLForSecurityApplicationGroupIdentifier(
            selka::kAppGroupSuiteName);
    const auto folders = container ? *container / "ShareImages" : std::filesystem::path();
    if (container && std::filesystem::is_directory(folders)) {
      for (const auto& folder : std::filesystem::directory_iterator(folders)) {
        std::cout << "folder left: " << folder.path().string()
                  << (options.appGroupRoot.empty()
                          ? " (the run's app group goes at exit; --app-group-root keeps it)"
                          : "")
                  << "\n";
        std::vector<std::string> files;
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
          files.push_back(file.path().filename().string() + " (" +
                          std::to_string(std::filesystem::file_size(file.path(), ec)) + " bytes)");
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) std::cout << "  " << f << "\n";
      }
    }
  }
  std::cout.flush();
  if (api) {
    std::cout << "API requests:\n";
    std::cout.flush();
    api->finish();
  }
  printMemory(*anonymous);
  if (const auto past =
          host::memoryPastCeiling(anonymous->peakMB(), kShareMemoryLimitMB, "a share extension")) {
    problems.add("process", {*past});
  }
  return withProblems(problems, options.strict, status);
}

}  // namespace

int main(int argc, char** argv) {
  // The phone's allocator hands large blocks (photos, upload bodies) back to the system when they
  // are freed; glibc's would keep them in per-thread arenas once its threshold has grown, and the
  // extension would be charged for memory it no longer uses.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  CLI::App app{"Plays the OS and the host application for one share of the share extension."};
  Options options;
  app.add_option("--image", options.images, "An image file to share (repeatable)");
  app.add_option("--url", options.url, "A link to share");
  app.add_option("--text", options.text, "The text that comes with the items");
  app.add_option("--tap", options.taps,
                 "Tap a control by its label, in order: 发布, 打开栗坊编辑, 取消, 隐藏, 知道了, "
                 "确定, 删除图片 or 删除图片[N]");
  app.add_option("--png", options.png, "Write the sheet's picture here (FILE-2.png ... per step)");
  app.add_option("--api", options.api,
                 "Serve the API from the fixtures of this folder (api/*.json, images/)");
  app.add_option("--app-group-root", options.appGroupRoot,
                 "Folder of the app-group containers (default: a fresh one, removed at the end "
                 "only with the work folder)");
  app.add_option("--token", options.token, "The access token the host application stored");
  app.add_flag("--signed-out", options.signedOut, "The host application stored no token");
  app.add_option("--theme", options.theme, "The device's colour scheme")
      ->check(CLI::IsMember({"light", "dark"}));
  app.add_option("--bundle", options.bundle, "The extension's bundle folder (Info.json, Assets/)");
  app.add_flag("--verbose", options.verbose, "Print the extension's debug output");
  app.add_option("--delay-replies", options.delayReplies,
                 "Hold each reply of the stand-in API this many seconds; taps then act while "
                 "replies are out (隐藏 during a post)")
      ->check(CLI::Range(0.0, 60.0));
  app.add_flag("--vanish", options.vanish,
               "Share temporary copies of the image files and remove them once the sheet is up, "
               "as a sending app may");
  app.add_flag("--strict", options.strict,
               "exit with status 4 when a picture has screen problems (overflow, cut, "
               "unreadable or overlapping text, squeezed view) or the process wrote more "
               "memory than the system allows");
  CLI11_PARSE(app, argc, argv);
  // The extension's own log ("share: ...": pictures left out and why) is always shown; the rest
  // of the debug output only with --verbose.
  const bool verbose = options.verbose;
  runtime::setDebugPrintSink([verbose](std::string_view line) {
    if (verbose || line.starts_with("share: picture left out")) {
      std::cout << "  log: " << line << "\n";
    }
  });
  return run(options);
}
