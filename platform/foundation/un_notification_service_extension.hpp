#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/un_notification_content.hpp"

namespace foundation {

// The base of a notification service extension. The system calls didReceive() once per remote
// notification and shows what the content handler is given; when the extension's time runs out
// it calls serviceExtensionTimeWillExpire() and, if the handler was not called, shows the
// original content.
class UNNotificationServiceExtension {
 public:
  using ContentHandler = std::function<void(std::shared_ptr<const UNNotificationContent>)>;

  virtual ~UNNotificationServiceExtension() = default;

  // The base hands the content back unchanged.
  virtual void didReceive(const UNNotificationRequest& request, ContentHandler contentHandler);
  // The base does nothing.
  virtual void serviceExtensionTimeWillExpire() {}
};

}  // namespace foundation
