/*
 * Passes the request's content straight to the handler as the default behaviour; an empty handler
 * is skipped rather than called.
 */
#include "platform/foundation/un_notification_service_extension.hpp"

namespace foundation {

void UNNotificationServiceExtension::didReceive(const UNNotificationRequest& request,
                                                ContentHandler contentHandler) {
  if (contentHandler) contentHandler(request.content());
}

}  // namespace foundation
