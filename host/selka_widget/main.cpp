// selka-widget: plays the system for one widget of the widget extension. It asks the kind's
// provider for a placeholder, a snapshot and a timeline, prints the entries and the reload
// policy, and draws each timeline entry at the family's size (scale 3) to PNG. With --api the
// widget's requests go to a loopback HTTPS stand-in of the API host over the fixtures of a
// folder (its own certificate authority; certificate checks stay on). A provider that does not
// answer within the time-out is reported, not waited on. Last it prints the widget process's
// peak and private memory, which the system caps for widgets.

#include <malloc.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "NMBSelkaWidgetExtension/bundle/extension_main.hpp"
#include "config/build_settings.hpp"
#include "host/selka_widget/api_process.hpp"
#include "host/selka_widget/app_group_state.hpp"
#include "host/selka_widget/asset_loader.hpp"
#include "host/selka_widget/launch_time.hpp"
#include "host/selka_widget/process_memory.hpp"
#include "host/selka_widget/widget_screen.hpp"
#include "platform/appintents/intent_performer.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/dispatch_queue.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/network_settings.hpp"
#include "platform/foundation/process_memory.hpp"
#include "platform/foundation/time_zone.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/screen_problem_log.hpp"
#include "platform/widgetkit/provider_requests.hpp"
#include "platform/widgetkit/widget.hpp"

#ifndef SELKA_WIDGET_BUNDLE_DIR
#define SELKA_WIDGET_BUNDLE_DIR ""
#endif

namespace {

// The system allows a widget extension about this much memory.
constexpr double kWidgetMemoryLimitMB = 30.0;
constexpr int kMinimumSystem = 15;
// Exit status of a strict run whose pictures had screen problems.
constexpr int kProblemsStatus = 4;
// The app group the host application shares with the extension.
constexpr const char* kAppGroup = "group.com.tavlin.nimbo";
// Blocks from this size on are mapped on their own and given back when freed, as the phone's
// allocator does with large blocks. The C library's default raises the mark to the largest block
// freed so far (up to 32 MB), after which a freed picture stays in the heap and counts against
// the widget for the rest of the run.
constexpr int kLargeBlockBytes = 128 * 1024;

int fail(const std::string& message) {
  std::cerr << "selka-widget: " << message << "\n";
  return 2;
}

struct Options {
  std::string kind;
  std::string family;
  bool list = false;
  int os = 17;
  std::string now;
  std::string zone;
  std::string png;
  std::string api;
  std::string appGroupRoot;
  std::string bundle = SELKA_WIDGET_BUNDLE_DIR;
  int connectTo = 0;
  std::string caFile;
  double timeoutSeconds = 30;
  bool verbose = false;
  bool strict = false;
  std::string colorScheme = "light";
  std::vector<std::string> taps;
  std::string appGroupState;
};

// The text form of an intent parameter's value, as the host would receive it.
std::string describeIntentValue(const appintents::IntentValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return std::to_string(d); }
    std::string operator()(const std::string& t) const { return "\"" + t + "\""; }
  };
  return std::visit(Visitor{}, value);
}

// The system's side of an intent button: it would hand the intent to the host application's
// process; here it prints what that process would be asked to perform.
class PrintingIntentPerformer final : public appintents::IntentPerformer {
 public:
  runtime::Future<appintents::IntentResult> perform(
      std::shared_ptr<const appintents::AppIntent> intent) override {
    if (!intent) {
      return runtime::Future<appintents::IntentResult>::error(
          runtime::ArgumentError("no intent to perform"));
    }
    const auto invocation = appintents::IntentInvocation::of(*intent);
    std::cout << "    the system performs " << invocation.typeName << " in the host application";
    for (const auto& parameter : invocation.parameters) {
      std::cout << ", " << parameter.title << " = " << describeIntentValue(parameter.value);
    }
    std::cout << "\n";
    return runtime::Future<appintents::IntentResult>::value(appintents::IntentResult::result());
  }
};

// The containers the phone gives the extension, under `root`: the app group's (the phone makes
// it when the application is installed; without it the suite does not open and every run
// fetches) and the extension's own home, whose standard suite holds the daily movie's cache, so
// runs with the same root see each other's stores. An error text, or empty.
std::string prepareContainers(const std::filesystem::path& root) {
  std::error_code ec;
  std::filesystem::create_directories(root / kAppGroup, ec);
  if (!ec) std::filesystem::create_directories(root / "extension-home", ec);
  if (ec)
    return "--app-group-root: cannot make the containers in " + root.string() + ": " + ec.message();
  auto& files = foundation::FileManager::defaultManager();
  files.setAppGroupContainersRoot(root);
  files.setHomeDirectory(root / "extension-home");
  foundation::UserDefaults::resetStandardUserDefaults();
  return {};
}

// "small" and "systemSmall" alike.
std::optional<widgetkit::WidgetFamily> familyNamed(const std::string& name) {
  if (auto f = widgetkit::widgetFamilyNamed(name)) return f;
  if (name.empty()) return std::nullopt;
  std::string code = "system" + name;
  code[6] = static_cast<char>(std::toupper(static_cast<unsigned char>(code[6])));
  if (auto f = widgetkit::widgetFamilyNamed(code)) return f;
  return widgetkit::widgetFamilyNamed("accessory" + code.substr(6));
}

std::string familyList(const widgetkit::WidgetConfiguration& configuration) {
  std::string out;
  for (const auto f : configuration.families()) {
    out += (out.empty() ? "" : ", ") + std::string(widgetkit::toString(f));
  }
  return out.empty() ? "none" : out;
}

// PNG path of timeline entry `index` of `count`: FILE itself for one entry, FILE-2.png ... after.
std::string pngPathFor(const std::string& png, std::size_t index) {
  if (png.empty() || index == 0) return png;
  const std::filesystem::path path(png);
  return (path.parent_path() /
          (path.stem().string() + "-" + std::to_string(index + 1) + path.extension().string()))
      .string();
}

// FILE-<suffix>.png beside FILE; empty without FILE.
std::string suffixedPath(const std::string& png, const std::string& suffix) {
  if (png.empty()) return png;
  const std::filesystem::path path(png);
  return (path.parent_path() / (path.stem().string() + "-" + suffix + path.extension().string()))
      .string();
}

// The placeholder as the system draws it: redacted.
widgetkit::WidgetEnvironment placeholderEnvironment(widgetkit::WidgetEnvironment environment) {
  environment.redactionReasons = viewkit::RedactionReasons::placeholder();
  return environment;
}

// Draws the placeholder or the snapshot and ends the line the caller began with its picture
// (when `path` is not empty); its problems are listed with or without a picture, so a run
// without --png checks what the system would show too. False when it could not be drawn (said
// on the line).
bool drawSideEntry(const widgetkit::WidgetConfiguration& configuration,
                   const widgetkit::AnyTimelineEntry& entry,
                   const widgetkit::WidgetEnvironment& environment, const std::string& path,
                   host::PeakMeter& meter, const std::string& screen,
                   ui::ScreenProblemLog& problems) {
  try {
    const auto shown = host::drawWidgetEntry(configuration, entry, environment, path, {}, &meter);
    problems.add(screen, shown.problems);
    if (!path.empty()) {
      std::cout << ", " << shown.pixelWidth << " x " << shown.pixelHeight << " px -> " << path;
    }
    std::cout << "\n";
    return true;
  } catch (const runtime::Error& e) {
    std::cout << ": not drawn: " << e.toString() << "\n";
    return false;
  }
}

// Waits on the loop for a provider's answer; none when the request failed (the error printed).
template <class T>
std::optional<T> await(runtime::EventLoop& loop, const runtime::Future<T>& future,
                       const std::string& what) {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
  future.onComplete([&](const T* v, std::exception_ptr e) {
    if (v) value = *v;
    error = e;
    done = true;
    loop.stop();
  });
  loop.run();
  if (!done) {
    std::cout << what << ": the provider did not answer, and nothing is left that could make it\n";
    return std::nullopt;
  }
  if (error) {
    std::cout << what << ": " << runtime::describeError(error).text << "\n";
    return std::nullopt;
  }
  return value;
}

std::string describeURL(const std::optional<foundation::URL>& url) {
  return url ? url->absoluteString() : "none";
}

void printMemory(const host::PeakMeter& meter) {
  char line[200];
  std::snprintf(line, sizeof line,
                "peak memory: %.1f MB resident (VmHWM), about %.1f MB of it written by the process "
                "(the system allows a widget about %.0f MB)",
                meter.peakResidentMB(), meter.peakDirtyEstimateMB(), kWidgetMemoryLimitMB);
  std::cout << line << "\n";
  std::snprintf(line, sizeof line, "private memory: %.1f MB (dirty pages at the end)",
                host::privateDirtyMB());
  std::cout << line << "\n";
}

int run(const Options& options) {
  if (options.os < kMinimumSystem) {
    return fail("the extension needs iOS " + std::to_string(kMinimumSystem) + " or later");
  }
  const viewkit::OperatingSystemVersion os{options.os, 0, 0};

  // The API host first: it forks, and must do so before this process starts threads.
  std::optional<std::filesystem::path> workFolder;
  std::unique_ptr<host::ApiProcess> api;
  std::error_code ec;
  const auto temp = std::filesystem::temp_directory_path(ec) /
                    ("selka-widget-" + std::to_string(static_cast<long>(getpid())));
  if (!options.list) {
    std::filesystem::create_directories(temp, ec);
    if (ec) return fail("cannot make a work folder: " + ec.message());
    workFolder = temp;
  }
  struct Cleanup {
    std::optional<std::filesystem::path>& folder;
    ~Cleanup() {
      std::error_code e;
      if (folder) std::filesystem::remove_all(*folder, e);
    }
  } cleanup{workFolder};

  if (!options.api.empty()) {
    if (!std::filesystem::is_directory(options.api)) return fail("--api: no folder " + options.api);
    try {
      api = std::make_unique<host::ApiProcess>(options.api, temp / "ca");
    } catch (const std::exception& e) {
      return fail(e.what());
    }
  }

  std::optional<runtime::Instant> start;
  try {
    if (!options.zone.empty()) {
      if (!host::isKnownTimeZone(options.zone)) return fail("--zone: no time zone " + options.zone);
      foundation::TimeZone::setDefaultIdentifier(options.zone);
    }
  } catch (const runtime::Error& e) {
    return fail("--zone: " + e.toString());
  }
  if (!options.now.empty()) {
    std::string problem;
    start = host::parseLaunchTime(options.now, foundation::TimeZone::currentIdentifier(), &problem);
    if (!problem.empty()) return fail("--now: " + problem);
    if (!start) {
      return fail("--now: not a time of the form 2026-05-01T21:30[:00][Z|+08:00] in zone " +
                  foundation::TimeZone::currentIdentifier());
    }
  }

  std::shared_ptr<runtime::Clock> clock = std::make_shared<runtime::RealClock>();
  if (start) clock = std::make_shared<host::ShiftedClock>(*start);
  runtime::EventLoop loop(clock);
  runtime::EventLoop::Scope scope(loop);
  foundation::MainQueueBinding mainQueue(loop);

  // The system holds the extension to its memory limit: what it has left is the extension's to
  // ask (its pictures are decoded within it).
  foundation::setProcessMemoryLimit(static_cast<std::uint64_t>(kWidgetMemoryLimitMB * 1024 * 1024));
  // The system starts the extension from its bundle (information, assets, fonts); the extension
  // checks the bundle and hands over its widget bundle.
  std::shared_ptr<const foundation::Bundle> extensionBundle;
  if (!options.bundle.empty()) {
    extensionBundle = foundation::Bundle::bundleWithPath(options.bundle);
    if (!extensionBundle) return fail("--bundle: not a bundle folder: " + options.bundle);
    foundation::Bundle::setMainBundle(extensionBundle);
  }
  try {
    selka::extensionMain();
  } catch (const runtime::Error& e) {
    return fail("the extension stopped at start: " + e.toString());
  }
  const auto bundle = widgetkit::registeredWidgetBundle();
  if (!bundle) return fail("the extension registered no widget bundle");

  if (options.list) {
    for (const auto& widget : bundle->body(os)) std::cout << widget->kind() << "\n";
    return 0;
  }

  const auto widget = widgetkit::widgetOfKind(*bundle, options.kind, os);
  if (!widget) {
    return fail("the bundle offers no widget \"" + options.kind + "\" on iOS " +
                std::to_string(options.os) + " (see --list)");
  }
  const auto configuration = widget->body(os);
  const auto family = familyNamed(options.family);
  if (!family || !configuration.supports(*family)) {
    return fail("\"" + options.kind + "\" offers the families " + familyList(configuration) +
                " on iOS " + std::to_string(options.os) + ", not \"" + options.family + "\"");
  }

  // The app group the host application shares with the extension, fresh for this run unless
  // one is given.
  const std::filesystem::path groupRoot = options.appGroupRoot.empty()
                                              ? temp / "app-groups"
                                              : std::filesystem::path(options.appGroupRoot);
  if (const auto made = prepareContainers(groupRoot); !made.empty()) return fail(made);
  if (!options.appGroupState.empty()) {
    try {
      host::writeAppGroupState(options.appGroupState, kAppGroup, loop.now());
    } catch (const runtime::Error& e) {
      return fail("--app-group-state: " + e.toString());
    }
  }
  try {
    if (api) api->routeThroughLoopback();
    if (!options.caFile.empty()) foundation::NetworkSettings::setCAFile(options.caFile);
    if (options.connectTo != 0) {
      foundation::NetworkSettings::addConnectTo(
          {std::string(settings::kApiHost), 443, "127.0.0.1", options.connectTo});
    }
  } catch (const runtime::Error& e) {
    return fail(e.toString());
  }

  // The screen checks run as in tests; each drawn picture's problems are listed at the end.
  ui::DebugChecksScope checks;
  ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  ui::PlatformDispatcher dispatcher;
  ui::SchedulerBinding scheduler;
  ui::WidgetsBinding binding;

  widgetkit::WidgetEnvironment environment;
  environment.family = *family;
  environment.operatingSystemVersion = os;
  environment.displayScale = 3;
  environment.colorScheme =
      options.colorScheme == "dark" ? viewkit::ColorScheme::dark : viewkit::ColorScheme::light;
  if (extensionBundle) environment.assets = host::loadAssetCatalog(*extensionBundle);
  environment.openURL = [](const foundation::URL& url) {
    std::cout << "    the system opens " << url.absoluteString() << "\n";
  };
  environment.intentPerformer = std::make_shared<PrintingIntentPerformer>();
  const auto context = widgetkit::TimelineProviderContext::forFamily(*family);
  const auto timeout = runtime::Duration(static_cast<std::int64_t>(options.timeoutSeconds * 1e6));
  const auto size = widgetkit::widgetSize(*family);

  std::cout << "widget " << configuration.kind() << " (\"" << configuration.displayName()
            << "\"), family " << widgetkit::toString(*family) << " " << size.width << " x "
            << size.height << " pt, iOS " << options.os << ", time zone "
            << foundation::TimeZone::currentIdentifier() << ", now "
            << widgetkit::isoText(loop.now()) << "\n";

  int status = 0;
  host::PeakMeter meter;
  ui::ScreenProblemLog problems;
  const auto placeholder = configuration.provider().placeholder(context);
  std::cout << "placeholder: entry at " << widgetkit::isoText(placeholder.date);
  if (!drawSideEntry(configuration, placeholder, placeholderEnvironment(environment),
                     suffixedPath(options.png, "placeholder"), meter, "placeholder", problems)) {
    status = 1;
  }

  bool complete = true;
  if (auto snapshot =
          await(loop, widgetkit::requestSnapshot(configuration, context, timeout), "snapshot")) {
    std::cout << "snapshot: entry at " << widgetkit::isoText(snapshot->date);
    if (!drawSideEntry(configuration, *snapshot, environment, suffixedPath(options.png, "snapshot"),
                       meter, "snapshot", problems)) {
      status = 1;
    }
  } else {
    complete = false;
  }

  if (auto timeline =
          await(loop, widgetkit::requestTimeline(configuration, context, timeout), "timeline")) {
    std::cout << "timeline: " << timeline->entries.size() << " entr"
              << (timeline->entries.size() == 1 ? "y" : "ies") << ", reload policy "
              << timeline->policy.toString() << "\n";
    if (timeline->entries.empty() && !options.png.empty()) {
      std::cout << "  no timeline picture drawn: the timeline has no entry (the system keeps "
                   "showing the snapshot until the reload policy asks again)\n";
    }
    for (std::size_t i = 0; i < timeline->entries.size(); ++i) {
      const auto& entry = timeline->entries[i];
      const auto path = pngPathFor(options.png, i);
      try {
        std::cout << "  entry " << i + 1 << " at " << widgetkit::isoText(entry.date) << ":";
        if (!options.taps.empty()) std::cout << " taps on " << options.taps.size() << "\n";
        std::cout.flush();
        const auto shown =
            host::drawWidgetEntry(configuration, entry, environment, path, options.taps, &meter);
        problems.add("entry " + std::to_string(i + 1), shown.problems);
        if (!options.taps.empty()) std::cout << "  entry " << i + 1 << ":";
        std::cout << " tap URL " << describeURL(shown.widgetURL);
        if (!path.empty()) {
          std::cout << ", " << shown.pixelWidth << " x " << shown.pixelHeight << " px -> " << path;
        }
        std::cout << "\n";
        for (const auto& missed : shown.missedTaps) {
          std::cout << "  --tap " << missed << ": no text or image of that name on the widget\n";
          status = 1;
        }
      } catch (const runtime::Error& e) {
        std::cout << "  entry " << i + 1 << ": not drawn: " << e.toString() << "\n";
        status = 1;
      }
    }
  } else {
    complete = false;
  }
  std::cout.flush();

  if (api) {
    std::cout << "API requests:\n";
    std::cout.flush();
    api->finish();
  }
  printMemory(meter);
  if (const auto past =
          host::memoryPastCeiling(meter.peakDirtyEstimateMB(), kWidgetMemoryLimitMB, "a widget")) {
    problems.add("process", {*past});
  }
  std::cout << "== problems\n";
  for (const auto& line : problems.lines()) std::cout << "  " << line << "\n";
  std::cout.flush();
  if (!complete) return 3;
  if (status != 0) return status;
  return options.strict && !problems.lines().empty() ? kProblemsStatus : 0;
}

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
  CLI::App app{"Plays the system for one widget of the widget extension."};
  Options options;
  app.add_option("kind", options.kind, "The widget kind (see --list)");
  app.add_flag("--list", options.list,
               "Print the kinds the bundle offers on the system, one a line");
  app.add_option("--family", options.family,
                 "small, medium, large, extraLarge or accessoryRectangular");
  app.add_option("--os", options.os, "The system's major version (15 and later)")
      ->check(CLI::Range(1, 99));
  app.add_option("--now", options.now, "The time the system plays, e.g. 2026-05-01T21:30");
  app.add_option("--zone", options.zone, "The device's time zone, e.g. Asia/Shanghai");
  app.add_option("--png", options.png, "Write each timeline entry's picture here");
  app.add_option("--api", options.api,
                 "Serve the API from the fixtures of this folder (api/*.json, images/)");
  auto* connect =
      app.add_option("--connect-to", options.connectTo,
                     "Send the API host's connections to 127.0.0.1:PORT (an API host of your own)")
          ->check(CLI::Range(1, 65535));
  app.add_option("--ca-file", options.caFile, "PEM file of the certificate authorities to trust")
      ->check(CLI::ExistingFile);
  app.get_option("--api")->excludes(connect);
  app.add_option("--app-group-root", options.appGroupRoot,
                 "Folder of the app-group containers (default: a fresh one)");
  app.add_option("--bundle", options.bundle, "The extension's bundle folder (Info.json, Assets/)");
  app.add_option("--timeout", options.timeoutSeconds,
                 "Seconds the system waits for the provider's snapshot and timeline")
      ->check(CLI::Range(0.01, 600.0));
  app.add_option("--color-scheme", options.colorScheme, "The home screen's colour scheme")
      ->check(CLI::IsMember({"light", "dark"}));
  app.add_option("--tap", options.taps,
                 "After drawing, tap the text or the image of this asset name (repeatable); the "
                 "links it opens and the intents it performs are printed");
  app.add_option("--app-group-state", options.appGroupState,
                 "Write these values into the app group first, as the host application would "
                 "(JSON: key -> {\"text\"|\"integer\"|\"real\"|\"bool\"|\"date\"|\"json\"|"
                 "\"list\"|\"map\": value}; json is stored as encoded data, list and map as "
                 "the suite's own values)")
      ->check(CLI::ExistingFile);
  app.add_flag("--verbose", options.verbose, "Print the extension's debug output");
  app.add_flag("--strict", options.strict,
               "exit with status 4 when a picture has screen problems (overflow, cut, "
               "unreadable or overlapping text, squeezed view) or the process wrote more "
               "memory than the system allows");
  CLI11_PARSE(app, argc, argv);
  if (!options.list && (options.kind.empty() || options.family.empty())) {
    return fail("give a KIND and --family F, or --list");
  }
  if (!options.verbose) runtime::setDebugPrintSink([](std::string_view) {});
  return run(options);
}
