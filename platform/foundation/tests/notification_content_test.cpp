/*
 * Covers how notification content is read from a remote payload, copied for editing, and passed
 * through the base service extension. Fields of the wrong kind inside the payload are dropped,
 * while a payload or user info that is not an object throws. Copies must be independent of their
 * source, because the source is treated as fixed.
 */
#include <gtest/gtest.h>

#include "platform/foundation/un_notification_content.hpp"
#include "platform/foundation/un_notification_service_extension.hpp"
#include "platform/runtime/errors.hpp"

namespace foundation {
namespace {

TEST(NotificationContentTest, RemotePayloadBecomesContent) {
  const auto payload = runtime::json::decode(
      R"({"aps":{"alert":{"title":"T","subtitle":"S","body":"B"},"sound":"default","badge":3,)"
      R"("category":"c","thread-id":"t","mutable-content":1},"id":"m1"})");
  const auto content = UNNotificationContent::fromRemoteNotificationPayload(payload);
  EXPECT_EQ(content->title(), "T");
  EXPECT_EQ(content->subtitle(), "S");
  EXPECT_EQ(content->body(), "B");
  EXPECT_EQ(content->sound(), UNNotificationSound::defaultSound());
  EXPECT_EQ(content->badge(), 3);
  EXPECT_EQ(content->categoryIdentifier(), "c");
  EXPECT_EQ(content->threadIdentifier(), "t");
  // userInfo is the whole payload, the aps part included, and not just the custom keys such as id.
  EXPECT_EQ(content->userInfo(), payload);

  // A plain string as alert becomes the body. The badge is a string and the sound a number, so
  // both read as none, and the rest of the payload is still used.
  const auto plain = UNNotificationContent::fromRemoteNotificationPayload(
      runtime::json::decode(R"({"aps":{"alert":"only body","badge":"3","sound":1}})"));
  EXPECT_EQ(plain->body(), "only body");
  EXPECT_EQ(plain->badge(), std::nullopt);
  EXPECT_EQ(plain->sound(), std::nullopt);
  EXPECT_THROW(UNNotificationContent::fromRemoteNotificationPayload(runtime::Json::array()),
               runtime::FormatException);
}

TEST(NotificationContentTest, MutableCopyHasEveryField) {
  UNNotificationContent::Fields f;
  f.title = "t";
  f.body = "b";
  f.badge = 1;
  // Set so that the comparison of fields() below covers a list and nested JSON as well as plain
  // text.
  f.attachments = {{"id", "file:///a.png", "public.png"}};
  f.userInfo = runtime::json::decode(R"({"k":[1,2]})");
  const UNNotificationContent original(f);
  // The cast checks that the returned object really is the mutable type, and gives access to its
  // setters.
  auto copy = std::dynamic_pointer_cast<UNMutableNotificationContent>(original.mutableCopy());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->fields(), original.fields());
  // Changing the copy must not reach the original, which would happen if the two shared their
  // fields.
  copy->setTitle("changed");
  EXPECT_EQ(original.title(), "t");
  EXPECT_THROW(copy->setUserInfo(runtime::Json::array()), runtime::ArgumentError);
}

TEST(NotificationContentTest, TheBaseExtensionHandsTheContentBack) {
  auto content = std::make_shared<UNNotificationContent>();
  UNNotificationServiceExtension extension;
  std::shared_ptr<const UNNotificationContent> shown;
  // The handler has to run before didReceive returns, since nothing here waits for it. The
  // comparison below is of pointers: the same object comes back, not an equal copy.
  extension.didReceive(UNNotificationRequest("id", content), [&](auto c) { shown = c; });
  EXPECT_EQ(shown, content);
}

}  // namespace
}  // namespace foundation
