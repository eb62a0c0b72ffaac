/*
 * Runs the notification extension in a controlled world of settings, bundle and network, then
 * checks the report it sends and the content it hands back. Most tests use a fixture whose fake
 * transport records and holds the requests, so a test can read a report that never leaves the
 * process. The table tests rebuild that world before each case where a report is sent, because
 * stored tokens and sent requests would otherwise carry over. The last test sends one report over
 * real HTTPS to a local server.
 */
#include "notification_service/notification_service.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "notification_service/api_key.hpp"
#include "notification_service/session.hpp"
#include "notification_service/tav_settings.hpp"
#include "notification_service/tests/test_support.hpp"
#include "platform/foundation/network_settings.hpp"
#include "platform/foundation/testing/fake_transport.hpp"
#include "platform/foundation/testing/loopback_https_server.hpp"
#include "platform/foundation/testing/test_certificate_authority.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/hex.hpp"

namespace notification_service {
namespace {

using foundation::Data;
using foundation::PropertyValue;
using foundation::testing::FakeTransport;

// Held as a std::string so that the tests can append it to a token's hex with +.
const std::string kCheckConstant(settings::kCheckConstant);

// Builds push content the way the system does from an APNs payload.
std::shared_ptr<foundation::UNNotificationContent> contentFor(const std::string& payload) {
  return foundation::UNNotificationContent::fromRemoteNotificationPayload(
      runtime::json::decode(payload));
}

// Reports go to a fake transport installed as the process default, as the extension makes its
// own session from the default configuration.
class DeliveryReportTest : public testing::ExtensionWorld {
 protected:
  // The base world comes first, and the fake must be the default before a test sends anything,
  // since a session picks its transport up from there.
  void SetUp() override {
    ExtensionWorld::SetUp();
    fake_ = std::make_shared<FakeTransport>();
    foundation::URLTransport::setDefaultTransport(fake_);
  }
  // Undoes SetUp in reverse: held requests are released while the fake is still in place, and the
  // base world goes last.
  void TearDown() override {
    fake_->releaseAll();
    foundation::URLTransport::setDefaultTransport(nullptr);
    ExtensionWorld::TearDown();
  }

  // Runs the extension on one notification; returns the content handed back.
  std::shared_ptr<const foundation::UNNotificationContent> receive(
      const std::shared_ptr<const foundation::UNNotificationContent>& content) {
    // The handler writes to these locals by reference, which relies on didReceive calling it
    // before it returns.
    std::shared_ptr<const foundation::UNNotificationContent> shown;
    int calls = 0;
    NotificationService service;
    service.didReceive(foundation::UNNotificationRequest("n-1", content), [&](auto c) {
      shown = c;
      ++calls;
    });
    // The handler must run exactly once: no call would hold the notification back, and a second
    // would hand it over twice.
    EXPECT_EQ(calls, 1);
    return shown;
  }

  // The one report sent, with its body decoded.
  std::map<std::string, std::string> reportBody() {
    // These are EXPECT checks because gtest's ASSERT macros work only in functions that return
    // void. After a failure the map comes back empty, and a caller's at() then throws, which also
    // fails the test.
    EXPECT_TRUE(fake_->waitForSent(1));
    const auto sent = fake_->sent();
    EXPECT_EQ(sent.size(), 1u);
    if (sent.empty()) return {};
    const auto body = testing::parseForm(sent[0].request.httpBody().value_or("?"));
    EXPECT_TRUE(body) << "the body is a well-formed form";
    return body.value_or(std::map<std::string, std::string>{});
  }

  std::shared_ptr<FakeTransport> fake_;
};

TEST_F(DeliveryReportTest, TheReportCarriesTokenKeyCheckValueAndMessageId) {
  // The settings object writes the token to the app-group suite, and the extension reads it from
  // there; the two share nothing else.
  TAVSettings settings;
  settings.setDeviceToken(Data{0x0a, 0xff});
  setBundleInfo({{"CFBundleShortVersionString", PropertyValue("8.2.0")}});
  receive(contentFor(R"({"aps":{"alert":"hi"},"msg_uid":"m-1"})"));

  const std::string key = apiKey();
  // The expected values below come from apiKey() too, so an empty key would simply match itself.
  // The size check rules that out.
  ASSERT_EQ(key.size(), 32u);
  // Read without waiting, so the request must have reached the fake by the time didReceive
  // returns.
  const auto sent = fake_->sent().at(0).request;
  EXPECT_EQ(sent.httpMethod(), "POST");
  EXPECT_EQ(sent.url().absoluteString(),
            "https://" + std::string(settings::kLogHost) +
                "/api/apns_message_reached_feedback?alt=json&apikey=" + key)
      << "the key's characters come out as they are";
  EXPECT_EQ(sent.timeoutInterval(), 60.0);
  EXPECT_EQ(sent.valueForHTTPHeaderField("User-Agent"), "api-client/0.1.3 com.tavlin.nimbo/8.2.0");
  EXPECT_EQ(sent.valueForHTTPHeaderField("Content-Type"), std::nullopt);
  EXPECT_EQ(sent.valueForHTTPHeaderField("Authorization"), std::nullopt);
  // Comparing the whole map also catches a field too many. The bytes 0a ff become "0aff", and the
  // check value is the hash of that text followed by the constant.
  EXPECT_EQ(reportBody(), (std::map<std::string, std::string>{
                              {"device_token", "0aff"},
                              {"appkey", key},
                              {"ck", testing::sha1Hex("0aff" + kCheckConstant)},
                              {"msg_uids", "m-1"},
                          }));
  // Decoding the form hides how the token was written, so the raw body is searched as well.
  EXPECT_NE(sent.httpBody()->find("device_token=0aff"), std::string::npos)
      << "hex tokens come out byte for byte";
}

TEST_F(DeliveryReportTest, TokenCases) {
  struct Case {
    const char* name;
    std::function<void(DeliveryReportTest&)> setUp;
    std::string token;
    std::string ck;
  };
  // Empty data and no token give the same empty device_token but differ in the check value: empty
  // data still hashes the constant alone, while a missing token gives "". A token stored as text
  // is not data, so it counts as missing even though it looks like valid hex.
  const Case cases[] = {
      {"empty data", [](auto& t) { t.appGroup()->setObject(Data{}, kDeviceTokenKey); }, "",
       testing::sha1Hex(kCheckConstant)},
      {"no token", [](auto&) {}, "", ""},
      {"token stored as text", [](auto& t) { t.appGroup()->setObject("0aff", kDeviceTokenKey); },
       "", ""},
      {"no app-group container", [](auto& t) { t.removeContainer(); }, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest has already run SetUp once, so each case first takes that world down and builds a
    // fresh one. The last world is left to gtest's own TearDown.
    TearDown();
    SetUp();
    c.setUp(*this);
    receive(contentFor(R"({"msg_uid":"m-2"})"));
    const auto body = reportBody();
    EXPECT_EQ(body.at("device_token"), c.token);
    EXPECT_EQ(body.at("ck"), c.ck);
    EXPECT_EQ(body.at("appkey"), apiKey()) << "the report still goes out";
    EXPECT_EQ(body.at("msg_uids"), "m-2");
  }
}

// A token longer than any real one is damage in the settings: the report goes out as without a
// token (not as a field twice the token's size), and the log names the size, never the bytes.
TEST_F(DeliveryReportTest, ATokenLongerThanAnyRealOneIsReportedAsAbsent) {
  struct Case {
    std::size_t bytes;
    bool sent;
  };
  // 1024 bytes is the limit itself and still passes, 1025 is the first size refused, and the 5 MiB
  // case would otherwise put 10 MiB of hex into the body.
  const Case cases[] = {{1024, true}, {1025, false}, {5 * 1024 * 1024, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    TearDown();
    SetUp();
    std::vector<std::string> printed;
    // Collects what the extension prints, and keeps the former sink so that it can be put back.
    auto previous =
        runtime::setDebugPrintSink([&](std::string_view t) { printed.emplace_back(t); });
    appGroup()->setObject(Data(c.bytes, 0xab), kDeviceTokenKey);
    receive(contentFor(R"({"msg_uid":"m-3"})"));
    const auto body = reportBody();
    // The sink writes into printed, so it has to be replaced before that vector goes out of scope
    // at the end of the case.
    runtime::setDebugPrintSink(std::move(previous));
    const std::string hex = runtime::hexEncode(Data(c.bytes, 0xab));
    EXPECT_EQ(body.at("device_token"), c.sent ? hex : "");
    EXPECT_EQ(body.at("ck"), c.sent ? testing::sha1Hex(hex + kCheckConstant) : "");
    EXPECT_EQ(body.at("msg_uids"), "m-3") << "the report still goes out";
    // A token of 1024 bytes takes 2048 hex digits. The field names, the 32-character key, the
    // 40-digit check value and the message id add 110 more, which leaves some room below the
    // bound.
    EXPECT_LT(fake_->sent().at(0).request.httpBody()->size(), 2 * 1024 + 200);
    if (c.sent) {
      EXPECT_TRUE(printed.empty());
    } else {
      // An ASSERT, because the next lines read the first entry.
      ASSERT_EQ(printed.size(), 2u) << "read once for the field, once for the check value";
      EXPECT_NE(printed[0].find(std::to_string(c.bytes) + " bytes"), std::string::npos);
      // The token is filled with 0xab, so its hex in the log would show up as "abab".
      EXPECT_EQ(printed[0].find("abab"), std::string::npos) << "the token never reaches the log";
    }
  }
}

TEST_F(DeliveryReportTest, MessageIdentifierCases) {
  struct Case {
    const char* payload;
    std::string expected;
  };
  // A number and a null count as no id, just like a missing one. The last id contains the
  // characters that separate or escape form fields, and it has to come back whole as one value.
  const Case cases[] = {
      {R"({"aps":{}})", ""},
      {R"({"msg_uid":12345})", ""},
      {R"({"msg_uid":null})", ""},
      {R"({"msg_uid":"plain"})", "plain"},
      {R"({"msg_uid":"x&device_token=evil&ck=0 +%"})", "x&device_token=evil&ck=0 +%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    TearDown();
    SetUp();
    // The temporary object is gone after this line, but the token stays in the suite for the
    // extension to read.
    TAVSettings().setDeviceToken(Data{0x01});
    receive(contentFor(c.payload));
    const auto body = reportBody();
    EXPECT_EQ(body.size(), 4u) << "a message id cannot add or replace fields";
    EXPECT_EQ(body.at("msg_uids"), c.expected);
    EXPECT_EQ(body.at("device_token"), "01");
  }
}

TEST_F(DeliveryReportTest, UserAgentWithoutAVersionHasNoTrailingSlash) {
  struct Case {
    foundation::PropertyValue::Dictionary info;
    std::string agent;
  };
  // A number is not text, and a line break would start a header line of its own, so both versions
  // are left out. An empty text is still text that can stand in a header, so there the slash is
  // added with nothing after it.
  const Case cases[] = {
      {{}, "api-client/0.1.3 com.tavlin.nimbo"},
      {{{"CFBundleShortVersionString", PropertyValue(820)}}, "api-client/0.1.3 com.tavlin.nimbo"},
      {{{"CFBundleShortVersionString", PropertyValue("8.2\r\nX-Evil: 1")}},
       "api-client/0.1.3 com.tavlin.nimbo"},
      {{{"CFBundleShortVersionString", PropertyValue("")}}, "api-client/0.1.3 com.tavlin.nimbo/"},
  };
  for (const auto& c : cases) {
    // No report is sent here, so the cases share one world and only the bundle's values change.
    setBundleInfo(c.info);
    EXPECT_EQ(Session::userAgent(), c.agent);
  }
}

TEST_F(DeliveryReportTest, TheContentHandedBackIsTheArrivingContentWithoutWaitingForTheNetwork) {
  // The fields cover non-ASCII text, an attachment and nested user information, so that a copy
  // losing any of these would differ from the original.
  foundation::UNNotificationContent::Fields f;
  f.title = "标题";
  f.subtitle = "sub";
  f.body = "body";
  f.sound = foundation::UNNotificationSound::defaultSound();
  f.badge = 7;
  f.attachments = {{"a", "file:///tmp/a.png", "public.png"}};
  f.userInfo =
      runtime::json::decode(R"({"aps":{"alert":"x"},"msg_uid":"m","extra":[1,{"k":2.5}]})");
  const auto arriving = std::make_shared<foundation::UNNotificationContent>(f);
  // The fake transport holds the report: a network that hangs.
  const auto shown = receive(arriving);
  ASSERT_TRUE(shown);
  // Compared by value, since the content handed back is a mutable copy and not the arriving
  // object.
  EXPECT_EQ(shown->fields(), arriving->fields());
  EXPECT_EQ(fake_->heldCount(), 1u) << "the handler did not wait for the transfer";
}

// Content whose copy is not mutable content.
class UncopyableContent : public foundation::UNNotificationContent {
 public:
  using UNNotificationContent::UNNotificationContent;
  // The result is plain content, so the cast to mutable content in didReceive gives null.
  std::shared_ptr<UNNotificationContent> mutableCopy() const override {
    return std::make_shared<UNNotificationContent>(fields_);
  }
};

TEST_F(DeliveryReportTest, ContentThatCannotBeCopiedIsStillShown) {
  foundation::UNNotificationContent::Fields f;
  f.body = "b";
  const auto arriving = std::make_shared<UncopyableContent>(f);
  // The service is made here instead of through receive() because the test looks at its
  // bestAttemptContent() afterwards.
  NotificationService service;
  std::shared_ptr<const foundation::UNNotificationContent> shown;
  service.didReceive(foundation::UNNotificationRequest("n", arriving), [&](auto c) { shown = c; });
  // This compares pointers: without a copy, the handler gets the very object that arrived.
  EXPECT_EQ(shown, arriving);
  EXPECT_EQ(service.bestAttemptContent(), nullptr);
  EXPECT_TRUE(fake_->sent().empty()) << "no report without a copy";
}

TEST(ApiKeyTest, KeyMaterialThatDoesNotUnmaskGivesTheEmptyKey) {
  // This input stops at the hex decoding, while the next one decodes and fails only in the
  // unmasking. The last check shows that the matching pair gives the same key as apiKey().
  EXPECT_EQ(unmaskedKey(settings::kKeyName, "not hex"), "");
  EXPECT_EQ(unmaskedKey("another-key", settings::kApiKeyMaskedHex), "")
      << "a wrong name unmasks to bytes that are not UTF-8";
  EXPECT_EQ(unmaskedKey(settings::kKeyName, settings::kApiKeyMaskedHex), apiKey());
}

// One report over real HTTPS to a loopback logging host with a test CA; verification stays on.
class DeliveryReportLoopbackTest : public testing::ExtensionWorld {
 protected:
  void TearDown() override {
    // These settings belong to the whole process, so the test CA and the redirected address would
    // otherwise reach later tests.
    foundation::NetworkSettings::reset();
    ExtensionWorld::TearDown();
  }
};

TEST_F(DeliveryReportLoopbackTest, TheLoggingHostReceivesAReportItCanCheck) {
  testing::TempDir certs;
  // The certificate is issued for the logging host's name, because that is the name the client
  // verifies even though it connects to the loopback address.
  const auto ca = foundation::testing::TestCertificateAuthority::create(
      certs.path(), {std::string(settings::kLogHost)});
  foundation::testing::LoopbackHttpsServer server(ca);
  foundation::NetworkSettings::setCAFile(ca.caFile());
  // Only the connection is redirected, from port 443 of the logging host to the local server's
  // port. The URL and the Host header keep the real name, as checked below.
  foundation::NetworkSettings::addConnectTo(
      {std::string(settings::kLogHost), 443, "127.0.0.1", server.port()});
  TAVSettings().setDeviceToken(Data{0xde, 0xad, 0xbe, 0xef});

  std::shared_ptr<const foundation::UNNotificationContent> shown;
  NotificationService service;
  service.didReceive(foundation::UNNotificationRequest("n", contentFor(R"({"msg_uid":"u-9"})")),
                     [&](auto c) { shown = c; });
  // The content is here before the loop has run, so the handler did not depend on the transfer.
  ASSERT_TRUE(shown);
  // The running transfer keeps the main loop alive until it ends.
  loop_.loop().run();
  ASSERT_TRUE(server.waitForRequests(1));
  const auto received = server.requests().at(0);
  EXPECT_EQ(received.method, "POST");
  EXPECT_EQ(received.path, "/api/apns_message_reached_feedback");
  EXPECT_EQ(received.header("Host"), std::string(settings::kLogHost));
  const auto query = testing::parseForm(received.query);
  ASSERT_TRUE(query);
  EXPECT_EQ(*query, (std::map<std::string, std::string>{{"alt", "json"}, {"apikey", apiKey()}}));
  const auto body = testing::parseForm(received.body);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->at("device_token"), "deadbeef");
  // Recomputed from the token in the received body, as a host that knows the constant can do.
  EXPECT_EQ(body->at("ck"), testing::sha1Hex(body->at("device_token") + kCheckConstant));
  EXPECT_EQ(body->at("msg_uids"), "u-9");
  // This test sets no bundle version, so the agent ends without a slash.
  EXPECT_EQ(received.header("User-Agent"), "api-client/0.1.3 com.tavlin.nimbo");
}

}  // namespace
}  // namespace notification_service
