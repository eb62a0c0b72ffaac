/*
 * Checks the dispatcher that holds the platform's metrics, brightness and lifecycle state and
 * tells its listeners of changes. A setter checks its value, stores it, and calls out if it
 * differs from the old one. Metrics and brightness have a single callback slot, while lifecycle
 * observers form a list with ids and handles. The last test covers the current instance, which
 * nests with the dispatchers' lifetimes, and errors thrown by listeners, which go to the error
 * hook instead of the caller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/foundation/error_reporting.hpp"

namespace {

using ui::AppLifecycleState;
using ui::Brightness;
using ui::EdgeInsets;
using ui::PlatformDispatcher;

TEST(PlatformDispatcherTest, TheBrightnessCallbackIsReplacedNotAdded) {
  PlatformDispatcher dispatcher;
  std::vector<std::string> calls;
  dispatcher.setOnPlatformBrightnessChanged([&] { calls.push_back("first"); });
  // This takes the place of the first callback, so "first" must not appear in the calls. It reads
  // the brightness back, which shows that the new value is stored before the callback runs.
  dispatcher.setOnPlatformBrightnessChanged([&] {
    calls.push_back(dispatcher.platformBrightness() == Brightness::dark ? "second: dark"
                                                                        : "second: light");
  });
  EXPECT_EQ(dispatcher.platformBrightness(), Brightness::light);
  dispatcher.setPlatformBrightness(Brightness::dark);
  dispatcher.setPlatformBrightness(Brightness::dark);  // no change, no call
  dispatcher.setPlatformBrightness(Brightness::light);
  EXPECT_EQ(calls, (std::vector<std::string>{"second: dark", "second: light"}));

  // A null callback empties the slot. The change to dark that follows finds nothing to call, so
  // the count stays at 2.
  dispatcher.setOnPlatformBrightnessChanged(nullptr);
  EXPECT_NO_THROW(dispatcher.setPlatformBrightness(Brightness::dark));
  EXPECT_EQ(calls.size(), 2u);
}

TEST(PlatformDispatcherTest, EachMetricOverrideNotifiesOnceWhenItChanges) {
  PlatformDispatcher dispatcher;
  int changes = 0;
  dispatcher.setOnMetricsChanged([&] { ++changes; });
  // Pairs a setter call with a check that its value can be read back, so one loop can test every
  // metric for the same rule.
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<bool()> applied;
  };
  const EdgeInsets notch = EdgeInsets::fromLTRB(0, 141, 0, 102);
  const std::vector<Case> cases = {
      {"physicalSize",
       [&] {
         dispatcher.setPhysicalSize({1080, 1920});
       },
       [&] {
         return dispatcher.physicalSize() == ui::Size{1080, 1920};
       }},
      {"devicePixelRatio", [&] { dispatcher.setDevicePixelRatio(2.0); },
       [&] { return dispatcher.devicePixelRatio() == 2.0; }},
      {"padding", [&] { dispatcher.setPadding(notch); },
       [&] { return dispatcher.padding() == notch; }},
      {"viewPadding", [&] { dispatcher.setViewPadding(notch); },
       [&] { return dispatcher.viewPadding() == notch; }},
      {"viewInsets", [&] { dispatcher.setViewInsets(EdgeInsets::only({.bottom = 900})); },
       [&] { return dispatcher.viewInsets().bottom == 900; }},
  };
  for (const auto& c : cases) {
    // The counter runs on through the cases, so each one is measured from its own start.
    int before = changes;
    c.set();
    EXPECT_TRUE(c.applied()) << c.name;
    EXPECT_EQ(changes, before + 1) << c.name;
    c.set();  // the same value again
    EXPECT_EQ(changes, before + 1) << c.name;
  }
  // The loop has left both overrides in place: 1080 x 1920 physical pixels at a ratio of 2 make
  // 540 x 960. The padding set along the way takes nothing off.
  EXPECT_EQ(dispatcher.logicalSize(), (ui::Size{540, 960}));
}

TEST(PlatformDispatcherTest, InvalidMetricsAreRejectedAndChangeNothing) {
  PlatformDispatcher dispatcher;
  int changes = 0;
  dispatcher.setOnMetricsChanged([&] { ++changes; });
  // Lengths must be finite and not negative, and the pixel ratio cannot be 0 or NaN. One bad edge
  // or side is enough to refuse the whole value.
  const std::vector<std::function<void()>> cases = {
      [&] {
        dispatcher.setPhysicalSize({NAN, 100});
      },
      [&] {
        dispatcher.setPhysicalSize({-1, 100});
      },
      [&] {
        dispatcher.setPhysicalSize({INFINITY, 100});
      },
      [&] { dispatcher.setDevicePixelRatio(0); },
      [&] { dispatcher.setDevicePixelRatio(NAN); },
      [&] { dispatcher.setPadding(EdgeInsets::all(-1)); },
      [&] { dispatcher.setViewPadding(EdgeInsets::only({.top = NAN})); },
      [&] { dispatcher.setViewInsets(EdgeInsets::only({.bottom = INFINITY})); },
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_THROW(cases[i](), runtime::ArgumentError) << i;
  EXPECT_EQ(changes, 0);
  // The values are still the defaults, so a setter checks its argument before it stores anything.
  EXPECT_EQ(dispatcher.physicalSize(), PlatformDispatcher::kDefaultPhysicalSize);
  EXPECT_EQ(dispatcher.devicePixelRatio(), PlatformDispatcher::kDefaultDevicePixelRatio);
  EXPECT_EQ(dispatcher.padding(), EdgeInsets::zero());
}

TEST(PlatformDispatcherTest, LifecycleObserversHearChangesUntilRemoved) {
  PlatformDispatcher dispatcher;
  EXPECT_EQ(dispatcher.lifecycleState(), AppLifecycleState::resumed);
  std::vector<std::string> calls;
  // Declared before the first observer because that one captures it by reference; the real id is
  // filled in once the second is added.
  ui::ListenerId second = 0;
  ui::ListenerHandle first = dispatcher.observeLifecycle([&](AppLifecycleState s) {
    calls.push_back(std::string("first ") + ui::toString(s));
    // The second observer's turn has not come yet, so its removal here means it is not called even
    // in this round.
    dispatcher.removeLifecycleObserver(second);  // safe while notifying
  });
  second = dispatcher.addLifecycleObserver([&](AppLifecycleState) { calls.push_back("second"); });
  dispatcher.setLifecycleState(AppLifecycleState::paused);
  dispatcher.setLifecycleState(AppLifecycleState::paused);
  // Resetting the handle removes the first observer. With the second already gone, the change back
  // to resumed is stored without a call.
  first.reset();
  dispatcher.setLifecycleState(AppLifecycleState::resumed);
  EXPECT_EQ(calls, (std::vector<std::string>{"first AppLifecycleState.paused"}));
  EXPECT_EQ(dispatcher.lifecycleState(), AppLifecycleState::resumed);
}

TEST(PlatformDispatcherTest, InstancesNestAndCallbackErrorsAreReported) {
  PlatformDispatcher outer;
  EXPECT_EQ(&PlatformDispatcher::instance(), &outer);
  // Declared outside the block so that the handle outlives the inner dispatcher it came from.
  ui::ListenerHandle survivor;
  {
    PlatformDispatcher inner;
    EXPECT_EQ(&PlatformDispatcher::instance(), &inner);
    survivor = inner.observeLifecycle([](AppLifecycleState) {});
  }
  // The newest dispatcher is the current instance, and when it goes away the one before it takes
  // over again.
  EXPECT_EQ(&PlatformDispatcher::instance(), &outer);
  survivor.reset();  // its dispatcher is gone: nothing happens

  std::vector<std::string> errors;
  // The hook is shared by the whole program, so the old one is kept and put back below, before the
  // results are compared.
  auto previous = ui::setErrorHook(
      [&](const ui::ErrorDetails& d) { errors.push_back(runtime::errorText(d.exception)); });
  outer.setOnMetricsChanged([] { throw runtime::StateError("metrics listener broke"); });
  outer.setOnPlatformBrightnessChanged(
      [] { throw runtime::StateError("brightness listener broke"); });
  outer.addLifecycleObserver(
      [](AppLifecycleState) { throw runtime::StateError("observer broke"); });
  EXPECT_NO_THROW(outer.setDevicePixelRatio(2.0));
  EXPECT_NO_THROW(outer.setPlatformBrightness(Brightness::dark));
  EXPECT_NO_THROW(outer.setLifecycleState(AppLifecycleState::inactive));
  ui::setErrorHook(std::move(previous));
  EXPECT_EQ(errors, (std::vector<std::string>{"Bad state: metrics listener broke",
                                              "Bad state: brightness listener broke",
                                              "Bad state: observer broke"}));
  // The callback threw, yet the new ratio stays: a listener's error does not undo the change.
  EXPECT_EQ(outer.devicePixelRatio(), 2.0);
}

}  // namespace
