#include "module/services/nmb_brakken_logger.hpp"

#include "module/services/nmb_method_channel_manager.hpp"

namespace app {

void NMBBrakkenLogger::logger(const std::string& event, channels::Value attributes) {
  if (attributes.isNull()) attributes = channels::Value(channels::ValueMap());
  // Not awaited: a failure becomes an uncaught error of the calling zone, hence a crash report.
  NMBMethodChannelManager::instance().sendMessageToNative(
      "brakkenLogger", channels::Value::map({{"event", event}, {"attributes", attributes}}));
}

}  // namespace app
