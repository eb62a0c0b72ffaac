/*
 * Sends requests through the real transport to an HTTPS server on the loopback address, to check
 * what the fake transport cannot: certificate checks, host routing and the bytes that arrive. Each
 * test makes its own certificate authority in dir_, starts a server with it, and passes the
 * authority's file in TransportOptions so that the session trusts it. The fixture's send() runs
 * the main loop until the result is in. The server's recorded requests are then compared with what
 * was asked for.
 */
#include <gtest/gtest.h>

#include "platform/foundation/network_settings.hpp"
#include "platform/foundation/session.hpp"
#include "platform/foundation/testing/loopback_https_server.hpp"
#include "platform/foundation/testing/test_certificate_authority.hpp"
#include "platform/foundation/tests/test_support.hpp"

namespace foundation {
namespace {

using testing::LoopbackHttpsServer;
using testing::MainLoop;
using testing::TempDir;
using testing::TestCertificateAuthority;

// The verb decides where params go: into the query for GET, into a JSON body for POST. The tests
// change base, verb and params and send copies, so one object serves for several sends.
struct EchoRequest : Request<runtime::Json> {
  std::string base;
  HTTPMethod verb = HTTPMethod::get;
  std::optional<runtime::Json> params;
  URL baseURL() const override { return URL::URLWithString(base).value(); }
  HTTPMethod method() const override { return verb; }
  std::string path() const override { return "/v1/echo"; }
  std::optional<runtime::Json> parameters() const override { return params; }
  HTTPHeaderFields headerFields() const override { return {{"User-Agent", "loopback-test/1"}}; }
  runtime::Json response(const runtime::Json& object, const URLResponse&) const override {
    return requireObject(object);
  }
};

// Real libcurl against a loopback HTTPS server whose CA the test makes; verification stays on.
class HttpsLoopbackTest : public ::testing::Test {
 protected:
  // Builds a new session for each call, so trust settings from one send do not carry over to the
  // next. The handler writes to a local by reference, which is why main_.run() has to come before
  // the return. An empty optional means that the handler was not called.
  std::optional<Result<runtime::Json>> send(EchoRequest request, TransportOptions options) {
    URLSessionConfiguration config = URLSessionConfiguration::defaultSessionConfiguration();
    config.transportOptions = std::move(options);
    Session session(URLSession::sessionWithConfiguration(config));
    std::optional<Result<runtime::Json>> result;
    session.send(std::move(request),
                 [&](Result<runtime::Json> r) { result.emplace(std::move(r)); });
    main_.run();
    return result;
  }

  TempDir dir_;
  MainLoop main_;
};

TEST_F(HttpsLoopbackTest, RoundTripWithTheTestAuthorityTrusted) {
  const auto ca = TestCertificateAuthority::create(dir_.path());
  // The reply repeats the method and path as the server saw them. The query is kept apart from the
  // path, so the expected text is "GET /v1/echo" even though parameters were sent.
  LoopbackHttpsServer server(ca, [](const LoopbackHttpsServer::Received& r) {
    return LoopbackHttpsServer::Reply{200, R"({"seen":")" + r.method + " " + r.path + "\"}"};
  });
  EchoRequest request;
  request.base = server.baseURL();
  request.params = runtime::json::decode(R"({"alt":"json","q":"a b"})");
  // The first member names the authority's file to trust; the second lists host routes and is
  // empty here.
  auto result = send(request, TransportOptions{ca.caFile(), {}});
  ASSERT_TRUE(result);
  ASSERT_TRUE(result->ok()) << result->error()->toString();
  EXPECT_EQ(result->value(), runtime::json::decode(R"({"seen":"GET /v1/echo"})"));
  const auto received = server.requests().at(0);
  // The parameters keep their order, and the space in "a b" is written as %20, not as a plus sign.
  EXPECT_EQ(received.query, "alt=json&q=a%20b");
  EXPECT_EQ(received.header("User-Agent"), "loopback-test/1");
  // EchoRequest sets no Accept field, so this value is added while the request is built.
  EXPECT_EQ(received.header("Accept"), "application/json");

  // A POST body arrives as it was built.
  request.verb = HTTPMethod::post;
  // Same parameters, but now in the body as JSON, where the space needs no escape.
  auto posted = send(request, TransportOptions{ca.caFile(), {}});
  ASSERT_TRUE(posted && posted->ok());
  EXPECT_EQ(server.requests().at(1).body, R"({"alt":"json","q":"a b"})");
  EXPECT_EQ(server.requests().at(1).header("Content-Type"), "application/json");
}

TEST_F(HttpsLoopbackTest, AnUntrustedOrMisnamedCertificateIsRefused) {
  // Each authority gets its own subfolder, so the second does not overwrite the files of the
  // first.
  const auto ca = TestCertificateAuthority::create(dir_.path() / "good");
  LoopbackHttpsServer server(ca);
  EchoRequest request;
  request.base = server.baseURL();
  // The system store does not know the test CA.
  auto untrusted = send(request, TransportOptions{});
  ASSERT_TRUE(untrusted && untrusted->error());
  ASSERT_TRUE(untrusted->error()->urlError());
  EXPECT_EQ(untrusted->error()->urlError()->code(), URLError::Code::serverCertificateUntrusted);

  // Trusted CA, but the certificate names another host.
  const auto other =
      TestCertificateAuthority::create(dir_.path() / "other", {"other.example.test"});
  LoopbackHttpsServer misnamed(other);
  request.base = misnamed.baseURL();
  auto wrongName = send(request, TransportOptions{other.caFile(), {}});
  // The checks are chained with && because each step dereferences the one before it. A missing
  // result then fails the test instead of crashing it.
  ASSERT_TRUE(wrongName && wrongName->error() && wrongName->error()->urlError());
  // A wrong host name gives the same code as an unknown authority, so callers cannot tell the two
  // apart by code.
  EXPECT_EQ(wrongName->error()->urlError()->code(), URLError::Code::serverCertificateUntrusted);
  // The connection is refused during the TLS handshake, before any HTTP is sent, so neither server
  // has recorded a request.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(misnamed.requests().empty());
}

TEST_F(HttpsLoopbackTest, ARouteSendsAHostNameToTheLoopbackServer) {
  const auto ca = TestCertificateAuthority::create(dir_.path(), {"log.example.test"});
  LoopbackHttpsServer server(ca);
  EchoRequest request;
  request.base = "https://log.example.test";
  auto result = send(
      request, TransportOptions{ca.caFile(),
                                {ConnectTo{"log.example.test", 443, "127.0.0.1", server.port()}}});
  ASSERT_TRUE(result && result->ok()) << result->error()->toString();
  EXPECT_EQ(server.requests().at(0).header("Host"), "log.example.test");
  EXPECT_THROW(NetworkSettings::addConnectTo(ConnectTo{"a.test", 443, "10.0.0.1", 443}),
               runtime::ArgumentError);
}

TEST_F(HttpsLoopbackTest, TheTransportRefusesHeaderValuesWithLineBreaks) {
  auto session =
      URLSession::sessionWithConfiguration(URLSessionConfiguration::defaultSessionConfiguration());
  // setValue takes the line break without complaint, so the refusal has to come from the
  // transport. A failed connection to this address would give a different code, which is how the
  // test tells the two apart.
  URLRequest request(URL::URLWithString("https://127.0.0.1:9/").value());
  request.setValue("a\r\nX-Injected: 1", "User-Agent");
  std::optional<URLError::Code> code;
  session
      ->dataTaskWithRequest(request,
                            [&](auto, auto, std::optional<URLError> e) {
                              // Stays none if the task ends without an error, so a request that
                              // went through would fail the comparison below.
                              code = e ? std::optional(e->code()) : std::nullopt;
                            })
      ->resume();
  main_.run();
  EXPECT_EQ(code, URLError::Code::badRequestHeader);
}

}  // namespace
}  // namespace foundation
