/*
 * Sends toast requests to the host through the method channel manager and drops the returned
 * futures, so callers get no result. The info, success and error toasts share showToast, which
 * sends nothing for a missing or empty message. Loading and dismiss requests are sent
 * unconditionally.
 */
#include "module/services/nmb_toast_manager.hpp"

#include "module/services/nmb_method_channel_manager.hpp"

namespace app {
namespace {
void showToast(const char* method, const std::optional<std::string>& message) {
  if (!message || message->empty()) return;
  NMBMethodChannelManager::instance().sendMessageToNative(
      method, channels::Value::map({{"message", *message}, {"imageName", ""}}));
}
}  // namespace

void NMBToastManager::showInfo(const std::optional<std::string>& message) {
  showToast("toast.info", message);
}
void NMBToastManager::showSuccess(const std::optional<std::string>& message) {
  showToast("toast.success", message);
}
void NMBToastManager::showError(const std::optional<std::string>& message) {
  showToast("toast.error", message);
}
void NMBToastManager::showLoading(const std::optional<std::string>& message) {
  // A missing message becomes empty text and does not suppress the call, so loading can be
  // requested without one.
  NMBMethodChannelManager::instance().sendMessageToNative(
      "toast.loading", channels::Value::map({{"message", message.value_or("")},
                                             {"maskType", "0"},
                                             {"backgroundColor", ""},
                                             {"titleColor", ""}}));
}
void NMBToastManager::dismiss() {
  NMBMethodChannelManager::instance().sendMessageToNative("toast.dismiss");
}

}  // namespace app
