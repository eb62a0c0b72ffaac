/*
 * Sends signed API requests through the typed session to an HTTPS server on the loopback interface
 * and checks what arrives: path, headers, parameters and signature. A test fills the app-group
 * settings and bundle values and passes a probe request to send(), which runs the event loop and
 * returns the result. lastSeen() then takes apart the request the server received last and
 * recomputes its signature with the tests' own helpers. Some checks need no server and look at the
 * built URLRequest or call the status check directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "NMBSelkaWidgetExtension/request/nmb_extension_request.hpp"
#include "NMBSelkaWidgetExtension/request/nmb_widget_request.hpp"
#include "NMBSelkaWidgetExtension/tests/test_support.hpp"
#include "platform/foundation/session.hpp"
#include "platform/foundation/testing/form_reader.hpp"
#include "platform/foundation/testing/loopback_https_server.hpp"
#include "platform/foundation/testing/test_certificate_authority.hpp"

namespace selka {
namespace {

using foundation::HTTPMethod;
using foundation::testing::LoopbackHttpsServer;
using foundation::testing::TestCertificateAuthority;
using testing::base64HmacSha1;
using testing::unmaskIndependently;

// A minimal request whose method, path and own parameters a test can set. It hands the decoded
// reply back unchanged, so a result can be compared with the JSON the server sent.
struct ProbeRequest : NMBExtensionRequest<runtime::Json> {
  HTTPMethod verb = HTTPMethod::get;
  std::string declaredPath = "api/v2/calendar/today";
  std::optional<runtime::Json> own = runtime::Json::object();

  HTTPMethod method() const override { return verb; }
  std::string path() const override { return declaredPath; }
  std::optional<runtime::Json> selfParameters() const override { return own; }
  runtime::Json response(const runtime::Json& object,
                         const foundation::URLResponse&) const override {
    return object;
  }
};

// A widget's request: the same protocol with the widget's reply cap.
struct WidgetProbeRequest : NMBWidgetRequest<runtime::Json> {
  std::string declaredPath;
  explicit WidgetProbeRequest(std::string path) : declaredPath(std::move(path)) {}
  HTTPMethod method() const override { return HTTPMethod::get; }
  std::string path() const override { return declaredPath; }
  runtime::Json response(const runtime::Json& object,
                         const foundation::URLResponse&) const override {
    return object;
  }
};

// A JSON reply of about `bytes` bytes.
std::string replyOfSize(std::size_t bytes) {
  // The text around the filler takes 12 bytes, so the reply is 8 bytes shorter than asked: 1049576
  // gives 1049568. At 20 or less the filler is empty, which keeps the unsigned subtraction from
  // wrapping round.
  return R"({"items":")" + std::string(bytes > 20 ? bytes - 20 : 0, 'x') + R"("})";
}

// The signature's path encoding, written out here: every byte but letters, digits and "_-.~"
// as upper-case %XX, the trailing "/" dropped.
std::string encodedPathForSignature(std::string path) {
  // A path that is only "/" keeps its slash.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string out;
  // Bytes are taken as unsigned because isalnum is undefined for most negative values and the
  // digit lookups need 0 to 255. "/" is 0x2F, so "/status" becomes "%2Fstatus".
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      static const char* digits = "0123456789ABCDEF";
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

// Whole seconds of this century as plain decimal digits.
bool isWholeSecondsText(const std::string& text) {
  // Ten digits start at 1000000000, in September 2001. A sign, fraction or exponent fails in the
  // loop, so a time stamp written as a floating-point number does not pass.
  if (text.size() < 10 || text.front() == '0') return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool isMultipartWithHexBoundary(const std::string& contentType) {
  const std::string prefix = "multipart/form-data; boundary=";
  // The boundary must be exactly 16 characters and end the header; quotes or a further parameter
  // after it fail the length check.
  if (contentType.rfind(prefix, 0) != 0 || contentType.size() != prefix.size() + 16) return false;
  for (const char c : contentType.substr(prefix.size())) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// What the loopback API host saw of one request, with its own verdict on the signature.
struct Seen {
  LoopbackHttpsServer::Received raw;
  std::map<std::string, std::string> parameters;
  bool fromQuery = false;
  bool signatureValid = false;
};

class ExtensionRequestWireTest : public testing::ExtensionWorld {
 protected:
  void SetUp() override {
    ExtensionWorld::SetUp();
    // The certificate names the API host because the client still connects under that name; send()
    // redirects only the address. The authority must exist before the server that is built from
    // it.
    ca_.emplace(TestCertificateAuthority::create(dir_.path(),
                                                 {std::string(settings::kApiHost), "127.0.0.1"}));
    server_.emplace(*ca_, [this](const LoopbackHttpsServer::Received& r) { return answer(r); });
  }

  LoopbackHttpsServer::Reply answer(const LoopbackHttpsServer::Received& r) {
    // status_ is read when the request arrives, so a test sets it before sending. The body is
    // valid JSON at every status, which leaves the status as the only reason to fail.
    if (r.path == "/status") return {status_, R"({"ok":true})"};
    if (r.path == "/text") return {200, "<html>not json</html>", "text/html"};
    if (r.path == "/under-a-megabyte") return {200, replyOfSize(kWidgetReplyLimit - 1000)};
    if (r.path == "/over-a-megabyte") return {200, replyOfSize(kWidgetReplyLimit + 1000)};
    return {200, R"({"seen":true})"};
  }

  // Sends on a session that reaches the loopback server under the build's API host.
  template <class Request>
  foundation::Result<runtime::Json> send(const Request& request) {
    auto config = foundation::URLSessionConfiguration::defaultSessionConfiguration();
    config.transportOptions.caFile = ca_->caFile();
    // Connections meant for port 443 of the API host go to the loopback port instead, so the URL,
    // the Host header and the certificate check all keep the build's host name.
    config.transportOptions.connectTo = {
        foundation::ConnectTo{std::string(settings::kApiHost), 443, "127.0.0.1", server_->port()}};
    foundation::Session session(foundation::URLSession::sessionWithConfiguration(config));
    std::optional<foundation::Result<runtime::Json>> result;
    session.send(request, [&](foundation::Result<runtime::Json> r) { result.emplace(r); });
    // The callback writes to the local result, so the loop has to run before this function
    // returns. If no reply was delivered by then, value() throws and the test fails.
    main_.run();
    return result.value();
  }

  Seen lastSeen() {
    Seen seen;
    // Needs a request that has reached the server: back() on an empty list is undefined.
    seen.raw = server_->requests().back();
    std::optional<foundation::testing::FormPairs> pairs;
    if (!seen.raw.query.empty()) {
      seen.fromQuery = true;
      pairs = foundation::testing::parseQuery(seen.raw.query);
    } else {
      pairs.emplace();
      for (auto& part : seen.raw.parts) pairs->emplace_back(part.name, part.data);
    }
    EXPECT_TRUE(pairs) << "parameters do not read";
    if (!pairs) return seen;
    // A name sent twice fails here; the map alone would hide the duplicate.
    for (auto& [k, v] : *pairs) EXPECT_TRUE(seen.parameters.emplace(k, v).second) << k;

    // The signed text joins method, encoded path, token and time stamp with "&", for example
    // "GET&%2Fapi%2Fv2%2Fcalendar%2Ftoday&token-abc&" and then the digits of "_ts". Without a
    // token, its part and its "&" both drop out. Path and token come from what arrived, so a
    // client that signs one value and sends another does not match.
    std::string content = seen.raw.method + "&" + encodedPathForSignature(seen.raw.path);
    const std::string authorization = seen.raw.header("Authorization");
    if (authorization.rfind("Bearer ", 0) == 0) content += "&" + authorization.substr(7);
    content += "&" + seen.parameters["_ts"];
    // The key comes from the test support's unmasking, not from secretKey(), so a mistake in the
    // latter makes the signatures differ.
    seen.signatureValid = seen.parameters["_sig"] ==
                          base64HmacSha1(unmaskIndependently(settings::kSecretMaskedHex), content);
    return seen;
  }

  // Members are destroyed in reverse order: the server goes before the authority it was built
  // from, and the directory given to the authority goes after both.
  testing::TempDir dir_;
  std::optional<TestCertificateAuthority> ca_;
  std::optional<LoopbackHttpsServer> server_;
  int status_ = 200;
};

TEST_F(ExtensionRequestWireTest, GetWithTokenCarriesEverythingInTheQueryAndSignsTheToken) {
  appGroup()->setObject("token-abc", kAccessTokenKey);
  appGroup()->setObject("HostApp/9.1 (phone)", kUserAgentKey);
  appGroup()->setObject("device-1", kUdidKey);
  setBundleInfo({{"CFBundleShortVersionString", "8.2.0"}});

  const auto result = send(ProbeRequest{});
  ASSERT_TRUE(result.ok()) << result.error()->toString();
  const Seen seen = lastSeen();
  EXPECT_EQ(seen.raw.method, "GET");
  // The probe declares this path without a leading slash. The signature check below uses the
  // received path, so the client must sign the form with the slash.
  EXPECT_EQ(seen.raw.path, "/api/v2/calendar/today");
  EXPECT_EQ(seen.raw.header("Host"), std::string(settings::kApiHost));
  EXPECT_EQ(seen.raw.header("User-Agent"), "HostApp/9.1 (phone) com.tavlin.nimbo.widget");
  EXPECT_EQ(seen.raw.header("Authorization"), "Bearer token-abc");
  EXPECT_EQ(seen.raw.header("Accept"), "application/json");
  EXPECT_EQ(seen.raw.header("Content-Type"), "");
  EXPECT_EQ(seen.raw.body, "");
  EXPECT_TRUE(seen.fromQuery);
  EXPECT_TRUE(seen.signatureValid);

  std::map<std::string, std::string> expected{
      {"version", "8.2.0"},
      {"apikey", unmaskIndependently(settings::kApiKeyMaskedHex)},
      {"udid", "device-1"},
      {"alt", "json"},
      {"timezone", "Asia/Shanghai"}};
  for (const auto& [key, value] : expected) {
    EXPECT_EQ(seen.parameters.count(key), 1u) << key;
    EXPECT_EQ(seen.parameters.at(key), value) << key;
  }
  EXPECT_EQ(seen.parameters.count("tavlin_udid"), 0u);
  EXPECT_EQ(seen.parameters.size(), expected.size() + 2);  // and "_sig", "_ts"
  // lastSeen() looks both names up with operator[], which adds a missing one as empty text, so
  // their values are checked as well as the count.
  EXPECT_TRUE(isWholeSecondsText(seen.parameters.at("_ts"))) << seen.parameters.at("_ts");
  // An HMAC-SHA1 is 20 bytes, which base64 writes as 28 characters, the last being "=" padding.
  EXPECT_EQ(seen.parameters.at("_sig").size(), 28u);
}

TEST_F(ExtensionRequestWireTest, WithoutTokenOrStoredAgentTheFallbacksGoOut) {
  struct Case {
    const char* name;
    bool container;
    std::optional<std::string> version;
    std::string agent;
  };
  const Case cases[] = {
      {"no suite, version", false, "8.2.0", "api-client/0.1.3 com.tavlin.nimbo/8.2.0"},
      {"empty suite, no version", true, std::nullopt, "api-client/0.1.3 com.tavlin.nimbo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the previous case: the removed container and the bundle version of the first must not
    // reach the second.
    reset();
    if (!c.container) removeContainer();
    if (c.version) setBundleInfo({{"CFBundleShortVersionString", *c.version}});
    const auto result = send(ProbeRequest{});
    ASSERT_TRUE(result.ok()) << result.error()->toString();
    const Seen seen = lastSeen();
    EXPECT_EQ(seen.raw.header("User-Agent"), c.agent);
    EXPECT_EQ(seen.raw.header("Authorization"), "");
    EXPECT_TRUE(seen.signatureValid);
    EXPECT_EQ(seen.parameters.count("udid") + seen.parameters.count("tavlin_udid"), 0u);
    EXPECT_EQ(seen.parameters.count("version"), c.version ? 1u : 0u);
  }
}

TEST_F(ExtensionRequestWireTest, OwnParametersWinAndAreEncodedButStaleSignaturesAreReplaced) {
  ProbeRequest request;
  request.declaredPath = "/api/v2/widget/hitmap";
  // "alt" replaces the default, while "_sig" and "_ts" are set after the merge and so overwrite
  // the stale pair. In "q", a raw "&" would split the query, "#" would end it, and a form decoder
  // would read "+" as a space.
  request.own =
      runtime::json::decode(R"({"alt":"xml","q":"a b&c=d/e#g+h","n":3,"_sig":"stale","_ts":12})");
  const auto result = send(request);
  ASSERT_TRUE(result.ok()) << result.error()->toString()
                           << request.buildURLRequest().url().absoluteString();
  const Seen seen = lastSeen();
  EXPECT_EQ(seen.raw.path, "/api/v2/widget/hitmap");
  EXPECT_EQ(seen.parameters.at("alt"), "xml");
  EXPECT_EQ(seen.parameters.at("q"), "a b&c=d/e#g+h");
  EXPECT_EQ(seen.parameters.at("n"), "3");
  EXPECT_NE(seen.parameters.at("_sig"), "stale");
  EXPECT_NE(seen.parameters.at("_ts"), "12");
  EXPECT_TRUE(seen.signatureValid);
  // Only unreserved characters, "/" and "?" stand as they are in the query.
  EXPECT_NE(seen.raw.query.find("q=a%20b%26c%3Dd/e%23g%2Bh"), std::string::npos) << seen.raw.query;
}

TEST_F(ExtensionRequestWireTest, PostCarriesOneMultipartBodyAndNoQuery) {
  appGroup()->setObject("token-abc", kAccessTokenKey);
  ProbeRequest request;
  request.verb = HTTPMethod::post;
  request.declaredPath = "/api/v2/topic/post";
  // The title has to arrive unchanged in its part, with neither its UTF-8 bytes nor its "&"
  // percent-encoded, and the number arrives as the text "2".
  request.own = runtime::json::decode(R"({"title":"标题 & more","count":2})");
  const auto result = send(request);
  ASSERT_TRUE(result.ok()) << result.error()->toString();
  const Seen seen = lastSeen();
  EXPECT_EQ(seen.raw.method, "POST");
  // The empty query is also what makes lastSeen() read the parameters from the body parts.
  EXPECT_EQ(seen.raw.query, "");
  EXPECT_FALSE(seen.fromQuery);
  EXPECT_TRUE(isMultipartWithHexBoundary(seen.raw.header("Content-Type")))
      << seen.raw.header("Content-Type");
  EXPECT_TRUE(seen.signatureValid);
  EXPECT_EQ(seen.parameters.at("title"), "标题 & more");
  EXPECT_EQ(seen.parameters.at("count"), "2");
  EXPECT_EQ(seen.parameters.at("alt"), "json");
  EXPECT_TRUE(isWholeSecondsText(seen.parameters.at("_ts")));
}

TEST_F(ExtensionRequestWireTest, OnlyStatuses200To299PassAndTheReplyMustBeJson) {
  // 199 and 200, 299 and 300 are the two edges of the accepted range.
  for (const int status : {199, 200, 299, 300, 404, 500}) {
    SCOPED_TRACE(status);
    status_ = status;
    ProbeRequest request;
    request.declaredPath = "/status";
    const auto result = send(request);
    if (status >= 200 && status <= 299) {
      ASSERT_TRUE(result.ok()) << result.error()->toString();
      EXPECT_EQ(result.value(), runtime::json::decode(R"({"ok":true})"));
    } else if (status < 200) {
      // HTTP reads a 1xx as an interim reply: the transfer fails without a final one.
      EXPECT_FALSE(result.ok());
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error()->kind(), foundation::SessionTaskError::Kind::unacceptableStatusCode);
      EXPECT_EQ(result.error()->statusCode(), status);
    }
  }
  // The status check itself, for the codes a transfer cannot deliver as final replies.
  const auto url = foundation::URL::URLWithString("https://" + std::string(settings::kApiHost));
  for (const int status : {100, 199, 200, 299, 300}) {
    SCOPED_TRACE(status);
    const foundation::URLResponse response(*url, status);
    if (status >= 200 && status <= 299) {
      EXPECT_EQ(ProbeRequest{}.interceptObject(runtime::Json::object(), response),
                runtime::Json::object());
    } else {
      // A refused status must leave by an exception. Reaching ADD_FAILURE means it was let
      // through; the macro records that without throwing.
      try {
        ProbeRequest{}.interceptObject(runtime::Json::object(), response);
        ADD_FAILURE() << "passed";
      } catch (const foundation::SessionTaskError& e) {
        EXPECT_EQ(e.kind(), foundation::SessionTaskError::Kind::unacceptableStatusCode);
        EXPECT_EQ(e.statusCode(), status);
      }
    }
  }

  ProbeRequest request;
  // This route answers with status 200, so the failure comes from the HTML body and not from the
  // status.
  request.declaredPath = "/text";
  const auto result = send(request);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error()->kind(), foundation::SessionTaskError::Kind::parse);
}

// Without a server: what the typed layer makes of a request.
TEST_F(ExtensionRequestWireTest, APathWithOrWithoutLeadingSlashReachesOneURL) {
  ProbeRequest plain;
  ProbeRequest slashed;
  slashed.declaredPath = "/api/v2/calendar/today";
  const auto a = plain.buildURLRequest().url().absoluteString();
  const auto b = slashed.buildURLRequest().url().absoluteString();
  // Only the part before "?" is compared, because the query holds a time stamp and signature that
  // can differ between two builds.
  EXPECT_EQ(a.substr(0, a.find('?')),
            "https://" + std::string(settings::kApiHost) + "/api/v2/calendar/today");
  EXPECT_EQ(a.substr(0, a.find('?')), b.substr(0, b.find('?')));
}

TEST_F(ExtensionRequestWireTest, EachBodyHasItsOwnBoundaryAndAStaleTokenIsNotKept) {
  ProbeRequest request;
  request.verb = HTTPMethod::post;
  // Each build computes parameters and body anew, so two builds of one request object must not
  // share a boundary.
  const auto first = request.buildURLRequest();
  const auto second = request.buildURLRequest();
  EXPECT_NE(first.valueForHTTPHeaderField("Content-Type"),
            second.valueForHTTPHeaderField("Content-Type"));
  // The body's boundary is the one its content type names.
  const auto contentType = first.valueForHTTPHeaderField("Content-Type").value();
  // The first "=" in the header is the one after "boundary", so the rest of the text is the
  // boundary itself.
  const auto boundary = contentType.substr(contentType.find('=') + 1);
  EXPECT_EQ(first.httpBody().value_or("").rfind("--" + boundary + "\r\n", 0), 0u);

  using Fields = foundation::HTTPHeaderFields;
  // The same request object is asked before and after the token is removed, which shows that it
  // keeps no copy of it.
  appGroup()->setObject("token-1", kAccessTokenKey);
  EXPECT_EQ(request.headerFields(), (Fields{{"User-Agent", "api-client/0.1.3 com.tavlin.nimbo"},
                                            {"Authorization", "Bearer token-1"}}));
  appGroup()->removeObjectForKey(kAccessTokenKey);
  EXPECT_EQ(request.headerFields(), (Fields{{"User-Agent", "api-client/0.1.3 com.tavlin.nimbo"}}));
  EXPECT_EQ(request.accessToken(), std::nullopt);
}

}  // namespace
}  // namespace selka

namespace selka {
namespace {

TEST_F(ExtensionRequestWireTest, AWidgetReplyOverAMegabyteFailsTheRequestAsABadReplyDoes) {
  struct Case {
    const char* path;
    bool widget;
    bool ok;
  };
  // The limit is 1048576 bytes and the replies have 1047568 and 1049568, one on each side. The
  // last row shows that the limit belongs to the widget request type and not to the session or the
  // server.
  const Case cases[] = {
      {"/under-a-megabyte", true, true},
      {"/over-a-megabyte", true, false},
      // The share extension's requests keep the transport's cap.
      {"/over-a-megabyte", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.widget ? " (widget)" : " (extension)"));
    ProbeRequest extension;
    extension.declaredPath = c.path;
    const auto result = c.widget ? send(WidgetProbeRequest(c.path)) : send(extension);
    EXPECT_EQ(result.ok(), c.ok);
  }
}

TEST_F(ExtensionRequestWireTest, TheTimeStampIsTheDeviceClocksNotTheRealClocks) {
  // The test loop runs on a fake clock that stands still at a moment of its own.
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(main_.loop().now().time_since_epoch())
          .count();
  // The expected seconds were read before sending. As the loop's clock stands still, the time the
  // transfer really takes cannot change the result, while a stamp from the system clock would
  // differ.
  ASSERT_TRUE(send(ProbeRequest{}).ok());
  const auto seen = lastSeen();
  EXPECT_EQ(seen.parameters.at("_ts"), std::to_string(seconds));
  EXPECT_TRUE(seen.signatureValid);
}

}  // namespace
}  // namespace selka
