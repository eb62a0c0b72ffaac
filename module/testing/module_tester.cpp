#include "module/testing/module_tester.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "module/main/app_globals.hpp"
#include "module/main/main.hpp"
#include "module/testing/module_fixture.hpp"
#include "platform/channels/method_channel.hpp"
#include "platform/runtime/zone.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/services/asset_bundle.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace app::testing {

ModuleTester::ModuleTester() {
  // The module's own images (the list footer's end mark among them) from its source folder.
  const char* source = std::getenv("NIMBO_SOURCE_DIR");
  previousAssetRoot_ = ui::assetRoot();
  ui::setAssetRoot(std::string(source ? source : ".") + "/module");
  resetModuleState();
  resetAppGlobalsForTesting();
  channels::setDefaultBinaryMessenger(&link.moduleSide());
  host.listen("nimbo.container");
  host.listen("plugins.device_info");
  host.listen("plugins.package_info");
  host.replyValue("page.getQuillaControllerReferURI", channels::Value("host://referrer"));
  // The device and package queries of start-up get answers, so they leave no crash reports.
  host.replyValue("getDeviceInfo", channels::Value(channels::ValueMap()));
  host.replyValue("getAll", channels::Value(channels::ValueMap()));
  // A page that a test opens only to have a page (the history's URL) finds an empty history.
  host.replyValue("history.getItems",
                  channels::Value(R"({"start":0,"count":20,"total":0,"items":[]})"));
}

ModuleTester::~ModuleTester() {
  tester.binding().detachRootWidget();
  tester.flush();
  // The module sends what nobody caught to the host as crash reports: one the test did not
  // take is a failure it would otherwise never see.
  const auto reports = host.callsTo("postException");
  for (std::size_t i = takenCrashReports_; i < reports.size(); ++i) {
    ADD_FAILURE() << "Crash report that the test did not take: "
                  << reports[i].arguments["type"].asString() << ": "
                  << reports[i].arguments["error"].asString()
                  << " (a test that expects it takes it with takeCrashReports())";
  }
  resetModuleState();
  resetAppGlobalsForTesting();
  runtime::Zone::setRootErrorHandler({});
  ui::setAssetRoot(previousAssetRoot_);
  channels::setDefaultBinaryMessenger(nullptr);
}

void ModuleTester::start(const std::string& url, const std::vector<std::string>& arguments) {
  app::main(arguments, url);
  tester.flush();
  tester.pump();
}

std::vector<channels::MethodCall> ModuleTester::takeCrashReports() {
  auto reports = host.callsTo("postException");
  reports.erase(reports.begin(), reports.begin() + static_cast<std::ptrdiff_t>(takenCrashReports_));
  takenCrashReports_ += reports.size();
  return reports;
}

std::vector<std::string> ModuleTester::routes() {
  std::vector<std::string> out;
  ui::NavigatorState* navigator = navigatorKey()->currentState();
  if (!navigator) return out;
  for (ui::Route* route : navigator->history()) {
    std::string line = route->settings().name.value_or("-");
    if (const RouteArguments* args = routeArgumentsOf(route->settings())) {
      for (const auto& [k, v] : *args) line += " " + k + "=" + v;
    }
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> ModuleTester::popGestureSwitches() const {
  std::vector<std::string> out;
  for (const auto& call : host.callsTo("page.setIsEnabledPopGestureRecognizer")) {
    out.push_back(call.arguments["isEnabled"].asString());
  }
  return out;
}

std::vector<std::string> ModuleTester::logEvents() const {
  std::vector<std::string> out;
  for (const auto& call : host.callsTo("brakkenLogger")) {
    out.push_back(call.arguments["event"].asString() + " " +
                  call.arguments["attributes"].toString());
  }
  return out;
}

}  // namespace app::testing
