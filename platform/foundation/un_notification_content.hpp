#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/json.hpp"

namespace foundation {

struct UNNotificationAttachment {
  std::string identifier;
  std::string url;
  std::string type;
  friend bool operator==(const UNNotificationAttachment&,
                         const UNNotificationAttachment&) = default;
};

struct UNNotificationSound {
  std::string name;
  static UNNotificationSound defaultSound() { return {"default"}; }
  friend bool operator==(const UNNotificationSound&, const UNNotificationSound&) = default;
};

// The content of a notification: what the system shows. Immutable; mutableCopy() gives an
// editable copy.
class UNNotificationContent {
 public:
  struct Fields {
    std::string title;
    std::string subtitle;
    std::string body;
    std::optional<UNNotificationSound> sound;
    std::optional<std::int64_t> badge;
    std::vector<UNNotificationAttachment> attachments;
    // The push payload's values: always a JSON object.
    runtime::Json userInfo = runtime::Json::object();
    std::string categoryIdentifier;
    std::string threadIdentifier;
    friend bool operator==(const Fields&, const Fields&) = default;
  };

  UNNotificationContent() = default;
  explicit UNNotificationContent(Fields fields);
  virtual ~UNNotificationContent() = default;

  // The content the system makes of a remote notification's payload (a JSON object): "aps"
  // gives the alert (a text body, or an object with "title", "subtitle", "body"), "sound",
  // "badge", "category" and "thread-id"; the whole payload is the user information. Values of
  // the wrong kind are left out. A payload that is not an object throws runtime::FormatException.
  static std::shared_ptr<UNNotificationContent> fromRemoteNotificationPayload(
      const runtime::Json& payload);

  const std::string& title() const { return fields_.title; }
  const std::string& subtitle() const { return fields_.subtitle; }
  const std::string& body() const { return fields_.body; }
  const std::optional<UNNotificationSound>& sound() const { return fields_.sound; }
  const std::optional<std::int64_t>& badge() const { return fields_.badge; }
  const std::vector<UNNotificationAttachment>& attachments() const { return fields_.attachments; }
  const runtime::Json& userInfo() const { return fields_.userInfo; }
  const std::string& categoryIdentifier() const { return fields_.categoryIdentifier; }
  const std::string& threadIdentifier() const { return fields_.threadIdentifier; }
  const Fields& fields() const { return fields_; }

  // A UNMutableNotificationContent with the same fields. Like any copy it can fail: callers
  // check that what they get is mutable content (a subclass may give something else, or none).
  virtual std::shared_ptr<UNNotificationContent> mutableCopy() const;

 protected:
  Fields fields_;
};

class UNMutableNotificationContent : public UNNotificationContent {
 public:
  using UNNotificationContent::UNNotificationContent;

  void setTitle(std::string v) { fields_.title = std::move(v); }
  void setSubtitle(std::string v) { fields_.subtitle = std::move(v); }
  void setBody(std::string v) { fields_.body = std::move(v); }
  void setSound(std::optional<UNNotificationSound> v) { fields_.sound = std::move(v); }
  void setBadge(std::optional<std::int64_t> v) { fields_.badge = v; }
  void setAttachments(std::vector<UNNotificationAttachment> v) {
    fields_.attachments = std::move(v);
  }
  // A value that is not an object is refused (runtime::ArgumentError).
  void setUserInfo(runtime::Json v);
  void setCategoryIdentifier(std::string v) { fields_.categoryIdentifier = std::move(v); }
  void setThreadIdentifier(std::string v) { fields_.threadIdentifier = std::move(v); }
};

// A notification the system hands to an extension: an identifier and the content.
class UNNotificationRequest {
 public:
  UNNotificationRequest(std::string identifier,
                        std::shared_ptr<const UNNotificationContent> content);
  const std::string& identifier() const { return identifier_; }
  const std::shared_ptr<const UNNotificationContent>& content() const { return content_; }

 private:
  std::string identifier_;
  std::shared_ptr<const UNNotificationContent> content_;
};

}  // namespace foundation
