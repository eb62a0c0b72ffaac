#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/un_notification_content.hpp"
#include "platform/foundation/un_notification_service_extension.hpp"

namespace notification_service {

// The extension's principal class: reports each push notification's delivery to the logging
// host and hands the content back unchanged, without waiting for the report.
class NotificationService : public foundation::UNNotificationServiceExtension {
 public:
  void didReceive(const foundation::UNNotificationRequest& request,
                  ContentHandler contentHandler) override;

  const ContentHandler& contentHandler() const { return contentHandler_; }
  const std::shared_ptr<foundation::UNMutableNotificationContent>& bestAttemptContent() const {
    return bestAttemptContent_;
  }

  // Real device tokens are tens of bytes; anything past this is not a token.
  static constexpr std::size_t kMaxDeviceTokenBytes = 1024;

  // The device token as lowercase hex, two digits a byte; none when the suite cannot be opened,
  // holds no data under the key, or holds more than kMaxDeviceTokenBytes. Empty data gives "".
  static std::optional<std::string> deviceTokenText();
  // SHA-1 hex of the token text followed by the check constant; "" without a token.
  static std::string checkValue();
  // "msg_uid" of the user information when it is text, else "".
  static std::string messageIdentifiers(const foundation::UNNotificationContent& content);

 private:
  ContentHandler contentHandler_;
  std::shared_ptr<foundation::UNMutableNotificationContent> bestAttemptContent_;
};

}  // namespace notification_service
