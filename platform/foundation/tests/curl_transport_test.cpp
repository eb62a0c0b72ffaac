/*
 * Runs CurlTransport over real sockets against servers on the loopback interface and checks the
 * one result each transfer delivers. RawLoopbackServer sends fixed bytes, or nothing, for replies
 * a proper HTTP server would not give; LoopbackHttpsServer serves the redirect and size tests.
 * Transfer turns the completion callback into something a test can wait for. Declaration order
 * matters throughout: a silent server must outlive the transport connected to it, and a Transfer
 * must outlive its callback. The time-limit arithmetic is tested apart, without a network or
 * waiting.
 */
#include "platform/foundation/curl_transport.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <future>
#include <limits>
#include <thread>

#include "platform/foundation/testing/loopback_https_server.hpp"
#include "platform/foundation/testing/test_certificate_authority.hpp"
#include "platform/foundation/tests/test_support.hpp"

namespace foundation {

// Kept outside the unnamed namespace: inside it this would be a type of its own and not
// foundation::CurlTransportTesting, the name other files can refer to.
struct CurlTransportTesting {
  static void refuseHandles(CurlTransport& t) { t.refuseHandles_ = true; }
};

namespace {

using testing::LoopbackHttpsServer;
using testing::TempDir;
using testing::TestCertificateAuthority;

// A plain TCP server on 127.0.0.1 that answers every connection with the same bytes, whatever
// they are, once the request head has come in; with no bytes it holds the connection open.
class RawLoopbackServer {
 public:
  // The zeroed address asks for port 0, so the kernel picks a free port and getsockname() reads it
  // back. The socket is listening before the constructor returns, so a client may connect at once
  // and waits in the backlog until the thread accepts it.
  explicit RawLoopbackServer(std::string reply) : reply_(std::move(reply)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("raw loopback server: cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // Comes last because serve() uses the listener and the members set above.
    thread_ = std::thread([this] { serve(); });
  }
  // Shutting the listener down wakes a blocked accept4(), which then fails and ends serve(). The
  // descriptor is closed only after the join, so the thread cannot use a number that has been
  // given to another file. With an empty reply the join also waits for the connected client to
  // close, so the client's transport has to go first or end the transfer.
  ~RawLoopbackServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  RawLoopbackServer(const RawLoopbackServer&) = delete;
  RawLoopbackServer& operator=(const RawLoopbackServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  // Handles one connection at a time; a second client waits in the backlog until the first is
  // closed.
  void serve() {
    while (!stopping_) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      std::string head;
      char buffer[4096];
      // Searches everything received so far, because the blank line may be split between two
      // reads, "\r\n" ending one and "\r\n" opening the next.
      while (head.find("\r\n\r\n") == std::string::npos) {
        const auto n = ::recv(client, buffer, sizeof buffer, 0);
        // The peer closed or the read failed before the head was complete; the connection is then
        // finished off below like any other.
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
      }
      if (reply_.empty()) {
        // Held open until the peer goes away.
        while (::recv(client, buffer, sizeof buffer, 0) > 0) {
        }
      } else {
        (void)::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      }
      ::close(client);
    }
  }

  std::string reply_;
  int listener_ = -1;
  int port_ = 0;
  // Written by the destroying thread and read by the serving one.
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// Starts one transfer and waits (real time: the network is real) for its completion.
class Transfer {
 public:
  // The callback holds this, so the object has to stay where it is until the completion has run.
  // The count goes up before the promise is set, so calls() already includes that completion when
  // wait() returns.
  Transfer(CurlTransport& transport, const URLRequest& request, TransportOptions options = {}) {
    transport.start(request, options, [this](TransportResult r) {
      ++calls_;
      promise_.set_value(std::move(r));
    });
  }
  // Call it once per transfer, as a promise hands out its future only once. An empty result means
  // that nothing came within 30 seconds, which is different from a result that holds an error.
  std::optional<TransportResult> wait() {
    auto future = promise_.get_future();
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return {};
    return future.get();
  }
  int calls() const { return calls_; }

 private:
  std::promise<TransportResult> promise_;
  std::atomic<int> calls_{0};
};

URLRequest requestFor(const std::string& url) {
  return URLRequest(URL::URLWithString(url).value());
}

// Gives nothing both for a success and for a completion that never came, so tests that must tell
// these apart check the result itself first.
std::optional<URLError::Code> errorCode(const std::optional<TransportResult>& r) {
  if (!r || !r->error) return std::nullopt;
  return r->error->code();
}

// Even when no handle can be had, the caller is told through the completion, with an error, and is
// not left waiting.
TEST(CurlTransport, ATransferThatCannotBeSetUpStillCompletesOnce) {
  CurlTransport transport;
  CurlTransportTesting::refuseHandles(transport);
  Transfer transfer(transport, requestFor("https://127.0.0.1:9/"));
  const auto result = transfer.wait();
  ASSERT_TRUE(result) << "the completion never came";
  EXPECT_EQ(errorCode(result), URLError::Code::unknown);
  EXPECT_EQ(transfer.calls(), 1);
}

TEST(CurlTransport, OpenTransfersCompleteAsCancelledWhenTheTransportGoes) {
  // Declared outside the block, so it is destroyed after the transport. Its thread sits in recv()
  // until the transport drops the connection, and the other order would block in the join.
  RawLoopbackServer silent("");
  std::optional<Transfer> transfer;
  {
    CurlTransport transport;
    // Built in place, since the callback keeps the address of the Transfer. It lives outside the
    // block to receive a completion caused by the transport's destructor.
    transfer.emplace(transport, requestFor(silent.url()));
  }
  const auto result = transfer->wait();
  ASSERT_TRUE(result) << "the completion never came";
  EXPECT_EQ(errorCode(result), URLError::Code::cancelled);
}

TEST(CurlTransport, RepliesThatAreNotSoundHttpAreBadServerResponses) {
  // In the header cases the status line and Content-Length fit the two-byte body, so the stray
  // character is the only thing wrong. A \x escape takes in every hex digit that follows, which is
  // why the next letters are z and O; an "a" there would become part of the character.
  const struct {
    const char* name;
    std::string reply;
  } cases[] = {
      {"not HTTP at all", "SSH-2.0-something\r\n\r\n"},
      {"CR inside a header value",
       "HTTP/1.1 200 OK\r\nX-Split: a\rSet-Cookie: b\r\nContent-Length: 2\r\n\r\n{}"},
      {"control character in a header value",
       std::string("HTTP/1.1 200 OK\r\nX-Odd: a\x01z\r\nContent-Length: 2\r\n\r\n{}")},
      {"control character in a header name",
       std::string("HTTP/1.1 200 OK\r\nX-\x1bOdd: z\r\nContent-Length: 2\r\n\r\n{}")},
  };
  // Shared by all the cases and the sound reply after them, so one bad reply must not spoil the
  // next transfer.
  CurlTransport transport;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawLoopbackServer server(c.reply);
    Transfer transfer(transport, requestFor(server.url()));
    const auto result = transfer.wait();
    ASSERT_TRUE(result);
    EXPECT_EQ(errorCode(result), URLError::Code::badServerResponse);
    // An unsound reply yields no partial response beside its error.
    EXPECT_FALSE(result->response);
  }
  // A sound reply with a tab in a value still reads.
  RawLoopbackServer sound("HTTP/1.1 200 OK\r\nX-Tab: a\tb\r\nContent-Length: 2\r\n\r\n{}");
  Transfer transfer(transport, requestFor(sound.url()));
  const auto result = transfer.wait();
  ASSERT_TRUE(result && result->response)
      << (result && result->error ? result->error->toString() : "no reply");
  EXPECT_EQ(result->response->valueForHTTPHeaderField("X-Tab"), "a\tb");
  EXPECT_EQ(result->data, "{}");
}

// transferTimeLimit() turns seconds into whole milliseconds. Zero, negative values and NaN get the
// default; 0.0001 s is a tenth of a millisecond and is raised to 1 so that it does not become
// zero; infinity and 1e300 stop at one day, 86400000 ms, as neither fits the integer type.
TEST(CurlTransport, TimeOutsThatAreNotPositiveGetTheDefault) {
  using std::chrono::milliseconds;
  const milliseconds byDefault(
      static_cast<std::int64_t>(URLRequest::kDefaultTimeoutInterval * 1000));
  const struct {
    double interval;
    milliseconds limit;
  } cases[] = {
      {0.0, byDefault},
      {-1.0, byDefault},
      {std::nan(""), byDefault},
      {-std::numeric_limits<double>::infinity(), byDefault},
      {0.0001, milliseconds(1)},
      {2.5, milliseconds(2500)},
      {std::numeric_limits<double>::infinity(), milliseconds(24 * 3600 * 1000)},
      {1e300, milliseconds(24 * 3600 * 1000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    EXPECT_EQ(transferTimeLimit(c.interval), c.limit);
  }
}

// Feeds the timer made-up times, so nothing waits. The limit runs from the last time the byte
// count changed: in the stalled case 5 bytes arrive at 900 ms, the same count at 1800 does not
// extend it, and the limit falls at 1900, with 1899 still alive.
TEST(CurlTransport, OnlyTimeWithoutProgressCountsTowardsTheTimeOut) {
  using std::chrono::milliseconds;
  const IdleTimer::Clock::time_point t0{};
  const struct {
    const char* name;
    std::vector<std::pair<int, std::uint64_t>> steps;  // ms since the start, bytes moved so far
    bool alive;
  } cases[] = {
      {"quiet just under the limit", {{999, 0}}, true},
      {"quiet for the limit", {{1000, 0}}, false},
      // 9 s for a transfer whose limit is 1 s, a byte moving every 0.9 s.
      {"slow but steady",
       {{900, 1},
        {1800, 2},
        {2700, 3},
        {3600, 4},
        {4500, 5},
        {5400, 6},
        {6300, 7},
        {7200, 8},
        {8100, 9},
        {9000, 10}},
       true},
      {"stalled after progress", {{900, 5}, {1800, 5}, {1899, 5}, {1900, 5}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IdleTimer timer(milliseconds(1000), t0);
    bool alive = true;
    // Keeps only the answer of the last step, the one each case states.
    for (const auto& [ms, bytes] : c.steps) alive = timer.progress(bytes, t0 + milliseconds(ms));
    EXPECT_EQ(alive, c.alive);
  }
  IdleTimer timer(milliseconds(1000), t0);
  (void)timer.progress(7, t0 + milliseconds(400));
  // Progress at 400 ms with a limit of 1000 moves the expiry to 1400.
  EXPECT_EQ(timer.expiry(), t0 + milliseconds(1400));
}

TEST(CurlTransport, AServerThatSendsNothingTimesOut) {
  RawLoopbackServer silent("");
  CurlTransport transport;
  URLRequest request = requestFor(silent.url());
  // Far below the 30 seconds that wait() allows, so the error has to come from the transport's own
  // limit.
  request.setTimeoutInterval(0.2);
  Transfer transfer(transport, request);
  const auto result = transfer.wait();
  ASSERT_TRUE(result) << "the completion never came";
  EXPECT_EQ(errorCode(result), URLError::Code::timedOut);
}

// Two host names served by two loopback servers that trust one test authority.
class RedirectTest : public ::testing::Test {
 protected:
  // Both names go into one certificate, so either server can answer for either host.
  RedirectTest()
      : ca_(TestCertificateAuthority::create(dir_.path(), {"a.example.test", "b.example.test"})) {}

  // Sends each name's port 443 to a loopback port, so the URLs keep plain host names and the
  // certificate is checked against those. One server may be given for both names.
  TransportOptions routes(const LoopbackHttpsServer& a, const LoopbackHttpsServer& b) const {
    return TransportOptions{ca_.caFile(),
                            {ConnectTo{"a.example.test", 443, "127.0.0.1", a.port()},
                             ConnectTo{"b.example.test", 443, "127.0.0.1", b.port()}}};
  }

  // Must stay above ca_: members are initialised in this order, and the certificates are written
  // into this folder.
  TempDir dir_;
  TestCertificateAuthority ca_;
};

// Both transfers send the same two custom headers. A relative Location stays on host a, whose
// second request must still have them; the other leads to host b, which must receive neither
// Authorization nor X-Signature.
TEST_F(RedirectTest, CustomHeadersStayWithTheHostTheyWereMadeFor) {
  auto redirector = [](const LoopbackHttpsServer::Received& r) {
    if (r.path == "/same") {
      return LoopbackHttpsServer::Reply{307, "", "text/plain", {{"Location", "/moved"}}};
    }
    if (r.path == "/away") {
      return LoopbackHttpsServer::Reply{
          302, "", "text/plain", {{"Location", "https://b.example.test/landed"}}};
    }
    return LoopbackHttpsServer::Reply{200, R"({"at":")" + r.path + "\"}"};
  };
  LoopbackHttpsServer a(ca_, redirector);
  LoopbackHttpsServer b(ca_);
  CurlTransport transport;

  auto request = requestFor("https://a.example.test/same");
  request.setValue("Bearer secret", "Authorization");
  request.setValue("sig", "X-Signature");
  Transfer same(transport, request, routes(a, b));
  auto result = same.wait();
  ASSERT_TRUE(result && result->response)
      << (result && result->error ? result->error->toString() : "no reply");
  EXPECT_EQ(result->response->url().absoluteString(), "https://a.example.test/moved");
  // The request for /same and the one for /moved; index 1 below is the second.
  ASSERT_EQ(a.requests().size(), 2u);
  EXPECT_EQ(a.requests().at(1).header("X-Signature"), "sig") << "same host keeps them";
  EXPECT_EQ(a.requests().at(1).header("Authorization"), "Bearer secret");

  // Only the URL changes, so the headers set above are sent to host a again.
  request.setURL(URL::URLWithString("https://a.example.test/away").value());
  Transfer away(transport, request, routes(a, b));
  result = away.wait();
  ASSERT_TRUE(result && result->response);
  EXPECT_EQ(result->response->statusCode(), 200);
  EXPECT_EQ(result->response->url().absoluteString(), "https://b.example.test/landed");
  ASSERT_EQ(b.requests().size(), 1u);
  EXPECT_EQ(b.requests().at(0).header("X-Signature"), "");
  EXPECT_EQ(b.requests().at(0).header("Authorization"), "");
}

TEST_F(RedirectTest, RedirectsAreFollowedToHttpsOnlyAndNotForever) {
  LoopbackHttpsServer loop(ca_, [](const LoopbackHttpsServer::Received& r) {
    if (r.path == "/plain") {
      return LoopbackHttpsServer::Reply{
          301, "", "text/plain", {{"Location", "http://a.example.test/"}}};
    }
    return LoopbackHttpsServer::Reply{302, "", "text/plain", {{"Location", "/again"}}};
  });
  CurlTransport transport;
  Transfer plain(transport, requestFor("https://a.example.test/plain"), routes(loop, loop));
  // The redirect to http ends the transfer with an error, and its target is not requested.
  EXPECT_EQ(errorCode(plain.wait()), URLError::Code::unsupportedURL);
  Transfer forever(transport, requestFor("https://a.example.test/start"), routes(loop, loop));
  EXPECT_EQ(errorCode(forever.wait()), URLError::Code::httpTooManyRedirects);
  // One request for /plain, one for /start, and then one for each redirect followed up to the
  // limit.
  EXPECT_EQ(loop.requests().size(), 1u + 1u + CurlTransport::kMaxRedirects);
}

}  // namespace
}  // namespace foundation

namespace foundation {
namespace {

// The cap is inclusive: a body of 5000 bytes fails with a cap of 4999 and arrives whole with 5000.
TEST(CurlTransport, ARequestsOwnSizeCapEndsTheTransferWhenTheReplyPassesIt) {
  TempDir dir;
  const auto ca = TestCertificateAuthority::create(dir.path());
  LoopbackHttpsServer server(ca, [](const LoopbackHttpsServer::Received&) {
    return LoopbackHttpsServer::Reply{200, std::string(5000, 'x'), "text/plain"};
  });
  CurlTransport transport;
  for (const std::size_t cap : {4999u, 5000u}) {
    SCOPED_TRACE(cap);
    auto request = requestFor(server.baseURL() + "/big");
    request.setMaxResponseSize(cap);
    Transfer transfer(transport, request, TransportOptions{ca.caFile(), {}});
    const auto result = transfer.wait();
    ASSERT_TRUE(result);
    if (cap < 5000) {
      EXPECT_EQ(errorCode(result), URLError::Code::dataLengthExceedsMaximum);
    } else {
      EXPECT_FALSE(result->error);
      EXPECT_EQ(result->data.size(), 5000u);
    }
  }
}

}  // namespace
}  // namespace foundation
