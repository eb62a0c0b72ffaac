/*
 * Puts the module's process-wide state back to its start values around each test. The constructor
 * resets first, then installs the link's module side as the default messenger and has the host
 * listen on three channels; the destructor resets again and uninstalls the messenger.
 */
#include "module/testing/module_fixture.hpp"

#include "module/services/crash_logger.hpp"
#include "module/services/event_bus.hpp"
#include "module/services/nmb_info_utils.hpp"
#include "module/services/nmb_method_channel_manager.hpp"
#include "module/services/page_event_manager.hpp"
#include "module/services/page_lifecycle_binding.hpp"
#include "module/services/top_bar_insets.hpp"
#include "platform/channels/method_channel.hpp"

namespace app::testing {

void resetModuleState() {
  EventBus::resetForTesting();
  PageEventManager::resetForTesting();
  PageLifecycleBinding::resetForTesting();
  TopBarInsets::resetForTesting();
  NMBInfoUtils::resetForTesting();
  NMBMethodChannelManager::resetForTesting();
}

ModuleFixture::ModuleFixture() {
  resetModuleState();
  channels::setDefaultBinaryMessenger(&link.moduleSide());
  host.listen("nimbo.container");
  host.listen("plugins.device_info");
  host.listen("plugins.package_info");
}

void ModuleFixture::runInAppZone(const std::function<void()>& f) {
  runtime::runZonedGuarded(f, [](std::exception_ptr e) { CrashLogger::postException(e); });
}

ModuleFixture::~ModuleFixture() {
  resetModuleState();
  // The link is a member and is destroyed after this body, so the global pointer is cleared while
  // it still points to something.
  channels::setDefaultBinaryMessenger(nullptr);
}

}  // namespace app::testing
