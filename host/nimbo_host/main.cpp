// nimbo-host: the host application of the demo. It loads the UI module (libApp.so), starts it
// with a launch argument and an initial URL against the demo host's fixture data, lets virtual
// time pass, and prints what the screen shows, what the host was asked and the screen problems
// (overflow, cut, unreadable or overlapping text, error boxes) of each screen once it has settled.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/demo_host/demo_host.hpp"
#include "host/nimbo_host/host_calls.hpp"
#include "host/nimbo_host/screen.hpp"
#include "host/test_host/test_host.hpp"
#include "platform/channels/binary_messenger.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/services/asset_bundle.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/screen_problem_log.hpp"
#include "platform/ui_raster/screenshot.hpp"

extern "C" int nimbo_app_main(channels::BinaryMessenger* messenger, int argc,
                              const char* const* argv, const char* initialUrl);

namespace {

struct Options {
  std::string theme;
  std::string url;
  std::string png;
  std::string fixtures = NIMBO_FIXTURES_DIR;
  std::string assets = NIMBO_MODULE_ASSETS_DIR;
  // In the order given: taps, texts to scroll into view, and calls of the host to the module.
  struct Step {
    enum class Kind { tap, tapAt, scroll, type, hostCall } kind;
    std::string text;
    std::string json = {};  // host calls: the arguments as given
    ui::Offset at = {};     // taps at a point
  };
  std::vector<Step> steps;
  double seconds = 2.0;
  bool verbose = false;
  bool strict = false;
};

// Exit status of a strict run whose screens had problems.
constexpr int kProblemsStatus = 2;

void print(const std::string& line) { std::printf("%s\n", line.c_str()); }

int run(const Options& options) {
  // Bad host-call arguments stop the run before the module starts.
  for (const auto& step : options.steps)
    if (step.kind == Options::Step::Kind::hostCall) host::parseHostCall(step.text, step.json);
  if (!options.verbose) runtime::setDebugPrintSink([](std::string_view) {});
  // The screen checks run as in tests. Their problems are listed per settled screen below; the
  // reports made while frames were still moving are debug output (--verbose).
  ui::DebugChecksScope checks;
  // Virtual time: the run is instant and the same every time.
  auto clock = std::make_shared<runtime::FakeClock>(runtime::RealClock().now());
  runtime::EventLoop loop(clock);
  runtime::EventLoop::Scope scope(loop);
  ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  ui::setAssetRoot(options.assets);
  // The platform side of the toolkit, owned here so it goes away in order, before the loop.
  ui::PlatformDispatcher dispatcher;
  ui::SchedulerBinding scheduler;
  ui::WidgetsBinding binding;

  channels::MessengerLink link;
  host::TestHost testHost(link.hostSide());
  for (const char* channel : {"nimbo.container", "plugins.device_info", "plugins.package_info"}) {
    testHost.listen(channel);
  }
  host::DemoHost demo(testHost, options.fixtures);

  std::vector<std::string> arguments;
  if (!options.theme.empty()) arguments = {"--theme", options.theme};
  std::vector<const char*> argv;
  for (const auto& a : arguments) argv.push_back(a.c_str());
  const int started = nimbo_app_main(&link.moduleSide(), static_cast<int>(argv.size()), argv.data(),
                                     options.url.c_str());
  if (started != 0) {
    std::fprintf(stderr, "nimbo-host: the module did not start (bad launch arguments)\n");
    return 1;
  }
  const auto wait = runtime::Duration(static_cast<std::int64_t>(options.seconds * 1e6));
  loop.advance(wait);
  // The demo host reads the answers to requests when the module first asks for one: a bad file
  // stops the run before anything is shown, whether or not the module asked.
  try {
    demo.checkFixtures();
  } catch (...) {
    std::fprintf(stderr, "nimbo-host: %s\n", runtime::errorText(std::current_exception()).c_str());
    binding.detachRootWidget();
    loop.runUntilIdle();
    return 1;
  }
  ui::ScreenProblemLog problems;
  problems.check("first screen", binding);
  auto pump = [&] { loop.advance(runtime::Duration(100'000)); };
  for (const auto& step : options.steps) {
    if (step.kind == Options::Step::Kind::hostCall) {
      const host::HostCall call = host::parseHostCall(step.text, step.json);
      print("== host call " + call.method + " " + call.arguments.toString());
      print("  " + host::sendHostCall(testHost, call, pump));
      loop.advance(wait);
      problems.check("after the host call " + call.method, binding);
      continue;
    }
    if (step.kind == Options::Step::Kind::tapAt) {
      const std::string where = host::pointText(step.at);
      const ui::Size view = binding.renderView().size();
      if (!(step.at.dx >= 0 && step.at.dy >= 0 && step.at.dx < view.width &&
            step.at.dy < view.height)) {
        std::fprintf(stderr, "nimbo-host: %s is off the screen, which is %s wide and high\n",
                     where.c_str(), host::pointText(ui::Offset(view.width, view.height)).c_str());
        binding.detachRootWidget();
        loop.runUntilIdle();
        return 1;
      }
      print("== tap at " + where);
      host::tapAt(step.at);
      loop.advance(wait);
      problems.check("after tapping at " + where, binding);
      continue;
    }
    if (step.kind == Options::Step::Kind::type) {
      if (!host::typeIntoFocusedField(step.text)) {
        std::fprintf(stderr, "nimbo-host: no text field has the focus to type \"%s\" into\n",
                     step.text.c_str());
        binding.detachRootWidget();
        loop.runUntilIdle();
        return 1;
      }
      print("== typed \"" + step.text + "\"");
      loop.advance(wait);
      problems.check("after typing \"" + step.text + "\"", binding);
      continue;
    }
    const host::FoundText found = host::bringIntoView(step.text, pump);
    if (!found.centre) {
      std::fprintf(stderr, "nimbo-host: %s\n", found.error.c_str());
      binding.detachRootWidget();
      loop.runUntilIdle();
      return 1;
    }
    if (step.kind == Options::Step::Kind::tap) {
      print("== tap \"" + step.text + "\"");
      host::tapAt(*found.centre);
    } else {
      print("== scrolled to \"" + step.text + "\"");
    }
    loop.advance(wait);
    problems.check(std::string(step.kind == Options::Step::Kind::tap ? "after tapping"
                                                                     : "after scrolling to") +
                       " \"" + step.text + "\"",
                   binding);
  }

  print("== screen");
  for (const auto& line : host::visibleTexts()) print("  " + line);
  print("== host received");
  for (const auto& line : demo.journal()) print("  " + line);
  if (!options.png.empty()) {
    ui::writeScreenshot(binding, options.png);
    print("== screenshot " + options.png);
  }
  print("== problems");
  for (const auto& line : problems.lines()) print("  " + line);
  // Take the pages down while the loop they run on still exists.
  binding.detachRootWidget();
  loop.runUntilIdle();
  return options.strict && !problems.lines().empty() ? kProblemsStatus : 0;
}

// The longest wait --seconds takes.
constexpr double kMaxSeconds = 3600;

// A range lets NaN through (it compares false with both ends): refused as a value outside it.
std::string refuseNotANumber(const std::string& text) {
  double value = 0;
  if (!CLI::detail::lexical_cast(text, value) || !std::isnan(value)) return "";
  return "Value " + text + " not in range " + std::to_string(0.0) + " to " +
         std::to_string(kMaxSeconds);
}

// --host-call METHOD JSON, in order with the taps.
void addHostCallOption(CLI::App& cli, Options& options) {
  cli.add_option_function<std::vector<std::string>>(
         "--host-call",
         [&options](const std::vector<std::string>& given) {
           for (std::size_t i = 0; i + 1 < given.size(); i += 2) {
             options.steps.push_back({Options::Step::Kind::hostCall, given[i], given[i + 1]});
           }
         },
         "send the module a call of the host application: METHOD and its arguments in JSON "
         "(null for none), e.g. --host-call onPageShow null (repeatable)")
      ->expected(2)
      // The arguments are JSON as written: CLI11 would otherwise read "[1,2]" as a list of its
      // own and split it.
      ->allow_extra_args(false)
      ->trigger_on_parse();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App cli("Runs the UI module against the demo host and prints what it shows.");
  cli.add_option("--theme", options.theme, "launch argument: light, dark or system");
  cli.add_option("--png", options.png, "write a screenshot of the last screen to this file");
  cli.add_option("--seconds", options.seconds, "virtual seconds to let pass after each step")
      ->check(CLI::Range(0.0, kMaxSeconds))
      ->check(refuseNotANumber);
  cli.add_option_function<std::string>(
         "--tap",
         [&](const std::string& text) {
           options.steps.push_back({Options::Step::Kind::tap, text});
         },
         "tap a text, a span of rich text, an icon (by asset name), a labelled control or a "
         "text field (by what it holds) of the page, scrolled into view first; TEXT[N] taps "
         "the N-th one (repeatable)")
      ->trigger_on_parse();
  cli.add_option_function<std::string>(
         "--tap-at",
         [&](const std::string& text) {
           options.steps.push_back({Options::Step::Kind::tapAt, text, {}, *host::parsePoint(text)});
         },
         "tap a point of the view: X,Y in logical pixels from its top-left, for controls "
         "without a text, icon or label (repeatable)")
      ->check([](const std::string& text) {
        return host::parsePoint(text) ? std::string()
                                      : "\"" + text + "\" is not a point X,Y of two numbers";
      })
      ->trigger_on_parse();
  cli.add_option_function<std::string>(
         "--type",
         [&](const std::string& text) {
           options.steps.push_back({Options::Step::Kind::type, text});
         },
         "type TEXT into the text field that has the focus (tap it first): the field then "
         "holds TEXT (repeatable)")
      ->trigger_on_parse();
  cli.add_option_function<std::string>(
         "--scroll-to",
         [&](const std::string& text) {
           options.steps.push_back({Options::Step::Kind::scroll, text});
         },
         "scroll a text of the page into view, as --tap finds it (repeatable)")
      ->trigger_on_parse();
  addHostCallOption(cli, options);
  cli.add_option("--fixtures", options.fixtures, "folder of the demo host's data");
  cli.add_option("--assets", options.assets,
                 "folder holding the module's assets/ (its asset images)");
  cli.add_flag("--verbose", options.verbose, "show the module's debug output");
  cli.add_flag("--strict", options.strict,
               "exit with status 2 when a screen has problems (overflow, cut, unreadable or "
               "overlapping text, a widget that failed to build)");
  cli.add_option("url", options.url, "the initial URL")->required();
  CLI11_PARSE(cli, argc, argv);
  try {
    return run(options);
  } catch (...) {
    std::fprintf(stderr, "nimbo-host: %s\n", runtime::errorText(std::current_exception()).c_str());
    return 1;
  }
}
