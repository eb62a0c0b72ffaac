/*
 * Fills in the fixed address and method of a delivery report and leaves its parameters to the
 * caller.
 */
#include "notification_service/request.hpp"

#include "config/build_settings.hpp"

namespace notification_service {

Request Request::deliveryReport() {
  Request r;
  r.baseURL = "https://" + std::string(settings::kLogHost);
  r.path = "/api/apns_message_reached_feedback";
  r.method = "POST";
  return r;
}

}  // namespace notification_service
