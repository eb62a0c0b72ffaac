#include "module/services/crash_logger.hpp"

#include "module/services/nmb_method_channel_manager.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/text.hpp"

namespace app {

void CrashLogger::postException(std::exception_ptr error, const std::string& stack) {
  const auto description = runtime::describeError(error);
  if (description.text == "Bad state: no image bytes") return;
  // The channel carries only UTF-8: a message built from bad bytes is repaired, not lost.
  NMBMethodChannelManager::instance()
      .sendMessageToNative(
          "postException",
          channels::Value::map({
              {"error", runtime::toValidUtf8(description.text)},
              {"type", runtime::toValidUtf8(description.typeName)},
              {"stack", stack.empty() ? std::string("null") : runtime::toValidUtf8(stack)},
          }))
      // A failed report is dropped, so a host without crash reporting cannot start a loop.
      .ignore();
}

void CrashLogger::postQuillaError(std::exception_ptr error, const std::string& stack) {
  postException(std::move(error), stack);
}

}  // namespace app
