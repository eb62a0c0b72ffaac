// Arbitrary bytes as a push payload: the content the system makes of it and the extension's
// reading of "msg_uid". Nothing may crash; only the documented errors may escape.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "notification_service/notification_service.hpp"
#include "platform/foundation/un_notification_content.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"

namespace {

using foundation::UNMutableNotificationContent;
using foundation::UNNotificationContent;
using runtime::Json;

void check(bool condition) {
  if (!condition) __builtin_trap();
}

const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string textOr(const Json* value) {
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

// What the content must show, read independently of the reader under test.
void checkAgainstPayload(const UNNotificationContent& content, const Json& payload) {
  check(content.userInfo() == payload);
  const Json* aps = member(payload, "aps");
  if (!aps || !aps->is_object()) {
    check(content.title().empty() && content.subtitle().empty() && content.body().empty());
    check(!content.sound() && !content.badge());
    check(content.categoryIdentifier().empty() && content.threadIdentifier().empty());
    return;
  }
  const Json* alert = member(*aps, "alert");
  if (alert && alert->is_string()) {
    check(content.title().empty() && content.body() == alert->get<std::string>());
  } else if (alert && alert->is_object()) {
    check(content.title() == textOr(member(*alert, "title")));
    check(content.subtitle() == textOr(member(*alert, "subtitle")));
    check(content.body() == textOr(member(*alert, "body")));
  } else {
    check(content.title().empty() && content.body().empty());
  }
  const Json* sound = member(*aps, "sound");
  check(content.sound().has_value() == (sound && sound->is_string()));
  const Json* badge = member(*aps, "badge");
  if (content.badge()) {
    check(badge && badge->is_number_integer() && *badge == *content.badge());
  } else {
    check(!badge || !badge->is_number_integer() ||
          (badge->is_number_unsigned() && badge->get<std::uint64_t>() > INT64_MAX));
  }
  check(content.categoryIdentifier() == textOr(member(*aps, "category")));
  check(content.threadIdentifier() == textOr(member(*aps, "thread-id")));
}

void fuzzPayload(const Json& payload) {
  std::shared_ptr<UNNotificationContent> content;
  try {
    content = UNNotificationContent::fromRemoteNotificationPayload(payload);
  } catch (const runtime::FormatException&) {
    check(!payload.is_object());
    return;
  }
  check(payload.is_object() && content != nullptr);
  checkAgainstPayload(*content, payload);

  const foundation::UNNotificationRequest request("fuzz", content);
  check(request.content() == content);

  const auto copy = std::dynamic_pointer_cast<UNMutableNotificationContent>(content->mutableCopy());
  check(copy != nullptr && copy->fields() == content->fields());

  const std::string identifiers =
      notification_service::NotificationService::messageIdentifiers(*copy);
  const Json* uid = member(payload, "msg_uid");
  check(identifiers == textOr(uid));

  // Replacing the user information with any part of the payload: objects only.
  for (const auto& [key, value] : payload.items()) {
    try {
      copy->setUserInfo(value);
      check(value.is_object() && copy->userInfo() == value);
    } catch (const runtime::ArgumentError&) {
      check(!value.is_object());
    }
    (void)key;
  }
  (void)notification_service::NotificationService::messageIdentifiers(*copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Json value;
  try {
    value = runtime::json::decode(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const runtime::FormatException&) {
    return 0;
  }
  // The value as the whole payload, and in each place of a payload that is read, so every
  // reading path sees arbitrary values without the fuzzer having to find the key names.
  fuzzPayload(value);
  fuzzPayload(Json{{"aps", value}, {"msg_uid", value}});
  fuzzPayload(Json{{"aps", {{"alert", value}, {"sound", value}, {"badge", value}}}});
  fuzzPayload(Json{{"aps",
                    {{"alert", {{"title", value}, {"subtitle", value}, {"body", value}}},
                     {"category", value},
                     {"thread-id", value}}}});
  return 0;
}
