#pragma once

#include <string>
#include <vector>

#include "host/test_host/test_host.hpp"
#include "platform/channels/binary_messenger.hpp"
#include "platform/ui/testing/widget_tester.hpp"

namespace app::testing {

// The module started as the host starts it, on a widget tester's fake clock, against the
// scriptable test host.
class ModuleTester {
 public:
  ModuleTester();
  ~ModuleTester();
  ModuleTester(const ModuleTester&) = delete;
  ModuleTester& operator=(const ModuleTester&) = delete;

  // Runs the module's main, then the turn that starts the application, and the first frame.
  void start(const std::string& url, const std::vector<std::string>& arguments = {});
  void pump(runtime::Duration d = runtime::Duration(0)) { tester.pump(d); }

  // The navigator's routes, bottom first, as "name uri" ("-" for a route without a name).
  std::vector<std::string> routes();
  // The "isEnabled" texts of every "page.setIsEnabledPopGestureRecognizer" so far.
  std::vector<std::string> popGestureSwitches() const;
  // "event {attributes}" of every log call so far.
  std::vector<std::string> logEvents() const;
  // The "postException" calls (crash reports) not taken before. Reports left untaken when the
  // tester ends fail the test.
  std::vector<channels::MethodCall> takeCrashReports();

  channels::MessengerLink link;
  host::TestHost host{link.hostSide()};
  ui::testing::WidgetTester tester;

 private:
  std::size_t takenCrashReports_ = 0;
  std::string previousAssetRoot_;
};

}  // namespace app::testing
