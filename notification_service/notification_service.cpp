#include "notification_service/notification_service.hpp"

#include <string>

#include "config/build_settings.hpp"
#include "cryptology/nmb_encryptor.hpp"
#include "notification_service/api_key.hpp"
#include "notification_service/app_group.hpp"
#include "notification_service/request.hpp"
#include "notification_service/session.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/hex.hpp"

namespace notification_service {

std::optional<std::string> NotificationService::deviceTokenText() {
  auto suite = foundation::UserDefaults::initWithSuiteName(kAppGroupSuiteName);
  if (!suite) return std::nullopt;
  const auto data = suite->dataForKey(kDeviceTokenKey);
  if (!data) return std::nullopt;
  if (data->size() > kMaxDeviceTokenBytes) {
    // No push service hands out such a token: it is damage, and sending it would only make the
    // report huge. Its bytes stay out of the log.
    runtime::debugPrint("notification service: the stored device token is " +
                        std::to_string(data->size()) +
                        " bytes, longer than any real token; it is reported as absent");
    return std::nullopt;
  }
  return runtime::hexEncode(*data);
}

std::string NotificationService::checkValue() {
  const auto token = deviceTokenText();
  if (!token) return "";
  const std::string joined = *token + std::string(settings::kCheckConstant);
  return cryptology::NMBEncryptor::HMACSHA1ForText(joined).value_or("");
}

std::string NotificationService::messageIdentifiers(
    const foundation::UNNotificationContent& content) {
  const auto& info = content.userInfo();
  auto it = info.find("msg_uid");
  if (it == info.end() || !it->is_string()) return "";
  return it->get<std::string>();
}

void NotificationService::didReceive(const foundation::UNNotificationRequest& request,
                                     ContentHandler contentHandler) {
  contentHandler_ = std::move(contentHandler);
  bestAttemptContent_ = std::dynamic_pointer_cast<foundation::UNMutableNotificationContent>(
      request.content()->mutableCopy());
  if (!bestAttemptContent_) {
    // Without a copy there is nothing to report on, but the notification is never held back.
    if (contentHandler_) contentHandler_(request.content());
    return;
  }

  try {
    Request report = Request::deliveryReport();
    report.parameters["device_token"] = deviceTokenText().value_or("");
    report.parameters["appkey"] = apiKey();
    report.parameters["ck"] = checkValue();
    report.parameters["msg_uids"] = messageIdentifiers(*bestAttemptContent_);
    Session::send(report);
  } catch (const std::exception&) {
    // The report is best effort; its values are never shown.
    runtime::debugPrint("notification service: the delivery report could not be sent");
  }

  if (contentHandler_) contentHandler_(bestAttemptContent_);
}

}  // namespace notification_service
