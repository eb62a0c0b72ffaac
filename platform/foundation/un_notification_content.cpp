/*
 * Turns a remote push payload into notification content and provides the mutable copy and the
 * request that carry it. Parsing is lenient below the top level: a field that is missing or of the
 * wrong type is left empty, while the whole payload is kept as user information.
 */
#include "platform/foundation/un_notification_content.hpp"

#include "platform/runtime/errors.hpp"

namespace foundation {
namespace {

// The pointer refers into the given object and is valid only while that object lives unchanged.
const runtime::Json* member(const runtime::Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string textOr(const runtime::Json* value, std::string fallback = "") {
  return value && value->is_string() ? value->get<std::string>() : fallback;
}

}  // namespace

UNNotificationContent::UNNotificationContent(Fields fields) : fields_(std::move(fields)) {
  // Keeps user information an object, as setUserInfo does by throwing instead.
  if (!fields_.userInfo.is_object()) fields_.userInfo = runtime::Json::object();
}

std::shared_ptr<UNNotificationContent> UNNotificationContent::fromRemoteNotificationPayload(
    const runtime::Json& payload) {
  if (!payload.is_object()) throw runtime::FormatException("a push payload must be a JSON object");
  Fields f;
  f.userInfo = payload;
  if (const auto* aps = member(payload, "aps"); aps && aps->is_object()) {
    if (const auto* alert = member(*aps, "alert")) {
      // A plain string alert is the body alone; an object may also bring title and subtitle.
      if (alert->is_string()) {
        f.body = alert->get<std::string>();
      } else if (alert->is_object()) {
        f.title = textOr(member(*alert, "title"));
        f.subtitle = textOr(member(*alert, "subtitle"));
        f.body = textOr(member(*alert, "body"));
      }
    }
    if (const auto* sound = member(*aps, "sound"); sound && sound->is_string()) {
      f.sound = UNNotificationSound{sound->get<std::string>()};
    }
    if (const auto* badge = member(*aps, "badge"); badge && badge->is_number_integer()) {
      // Converting 9223372036854775808 to a signed 64-bit number would make it negative.
      if (badge->is_number_unsigned() && badge->get<std::uint64_t>() > INT64_MAX) {
        // Too large to be a badge: left out.
      } else {
        f.badge = badge->get<std::int64_t>();
      }
    }
    f.categoryIdentifier = textOr(member(*aps, "category"));
    f.threadIdentifier = textOr(member(*aps, "thread-id"));
  }
  return std::make_shared<UNNotificationContent>(std::move(f));
}

std::shared_ptr<UNNotificationContent> UNNotificationContent::mutableCopy() const {
  // Copies the fields, so edits to the copy do not reach this object.
  return std::make_shared<UNMutableNotificationContent>(fields_);
}

void UNMutableNotificationContent::setUserInfo(runtime::Json v) {
  if (!v.is_object()) throw runtime::ArgumentError("user information must be an object");
  fields_.userInfo = std::move(v);
}

UNNotificationRequest::UNNotificationRequest(std::string identifier,
                                             std::shared_ptr<const UNNotificationContent> content)
    : identifier_(std::move(identifier)), content_(std::move(content)) {
  // A null content becomes an empty one, so content_ is not null after construction.
  if (!content_) content_ = std::make_shared<UNNotificationContent>();
}

}  // namespace foundation
