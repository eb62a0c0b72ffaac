#include "module/main/main.hpp"

#include "module/main/my_app.hpp"
#include "module/main/nmb_args.hpp"
#include "module/services/crash_logger.hpp"
#include "module/services/initial_route_channel.hpp"
#include "module/services/nmb_info_utils.hpp"
#include "module/services/nmb_method_channel_manager.hpp"
#include "module/services/page_lifecycle_binding.hpp"
#include "module/services/top_bar_insets.hpp"
#include "platform/refresh/classic_indicator.hpp"
#include "platform/refresh/refresh_view.hpp"
#include "platform/runtime/future.hpp"
#include "platform/runtime/text.hpp"
#include "platform/runtime/zone.hpp"
#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace app {

void main(const std::vector<std::string>& rawLaunchArguments, const std::string& rawInitialUrl) {
  // Texts from the host are repaired here, once (bad bytes become U+FFFD): everything past this
  // point may send them back over the channel, which carries only UTF-8.
  std::vector<std::string> launchArguments;
  launchArguments.reserve(rawLaunchArguments.size());
  for (const auto& a : rawLaunchArguments) launchArguments.push_back(runtime::toValidUtf8(a));
  const std::string initialUrl = runtime::toValidUtf8(rawInitialUrl);

  NMBArgs args;
  args.parse(launchArguments);

  ui::WidgetsBinding::instance();
  // Screen problems (the screen checks of tests and the demo host) are not crashes: they go on
  // to whoever collected errors before (a widget tester, the host's report, or the printer).
  ui::ErrorHook previousHook = ui::setErrorHook({});
  ui::setErrorHook([previousHook](const ui::ErrorDetails& details) {
    if (ui::screenProblemOf(details)) {
      if (previousHook) {
        previousHook(details);
      } else {
        ui::printErrorDetails(details);
      }
      return;
    }
    CrashLogger::postQuillaError(details.exception);
  });
  // Failures that nobody awaits outside the application zone reach the host the same way.
  runtime::Zone::setRootErrorHandler([](std::exception_ptr e) { CrashLogger::postException(e); });
  // Every refresh list that names no header of its own gets the classic one.
  refresh::RefreshView::setDefaultHeaderBuilder([] {
    return std::make_shared<refresh::ClassicHeader>(refresh::ClassicHeader::defaultSettings());
  });

  LifecycleMethodHandler::prepare();
  TopBarInsetsMethodHandler::prepare();
  InitialRouteChannel::prepare();
  NMBInfoUtils::prepare();
  NMBMethodChannelManager::instance().setMethodHandler();

  // In a later turn, after main has returned.
  runtime::Future<void>::value().then([args, initialUrl] {
    runtime::runZonedGuarded([&] { ui::runApp(std::make_shared<MyApp>(args, initialUrl)); },
                             [](std::exception_ptr e) { CrashLogger::postException(e); });
  });
}

}  // namespace app
