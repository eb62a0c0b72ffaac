#include "module/services/crash_logger.hpp"

#include "module/services/nmb_method_channel_manager.hpp"
#include "platform/runtime/errors.hpp"

namespace app {

void CrashLogger::postException(std::exception_ptr error, const std::string& stack) {
  const auto description = runtime::describeError(error);
  if (description.text == "Bad state: no image bytes") return;
  try {
    NMBMethodChannelManager::instance()
        .channel()
        .invokeMethod("postException", channels::Value::map({
                                           {"error", description.text},
                                           {"type", description.typeName},
                                           {"stack", stack.empty() ? std::string("null") : stack},
                                       }))
        .ignore();
  } catch (...) {
    // No messenger: nowhere to report to.
  }
}

void CrashLogger::postQuillaError(std::exception_ptr error, const std::string& stack) {
  postException(std::move(error), stack);
}

}  // namespace app
