#include "platform/foundation/testing/loopback_https_server.hpp"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

namespace foundation::testing {
namespace {

// Set by the route handler of the request this thread serves, so the error handler can tell a
// reply of the handler (a 404 of the fixtures) from a request the library refused.
thread_local bool routed = false;  // NOLINT: one flag per serving thread

// "%41" and the like in a path; "+" stays.
std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The request target as the client sent it, for the request this thread serves (the server
// may have read a rewritten one).
thread_local std::string sentTarget;  // NOLINT: one per serving thread

// "https://" requests whose query holds a second "?" (a link sent as a parameter, which RFC 3986
// allows) are refused by the library before it reads their headers. This stream hands it the
// request line with every "?" of the query as "%3F", which reads back to the same pairs; the
// rest passes unchanged.
class RequestStream final : public httplib::Stream {
 public:
  RequestStream(int socket, SSL* ssl) : socket_(socket), ssl_(ssl) {}

  // Reads wait on the socket, within its time-out.
  bool is_readable() const override { return true; }
  bool is_writable() const override { return true; }

  ssize_t read(char* out, size_t size) override {
    if (!lineRead_) readLine();
    if (at_ < line_.size()) {
      const std::size_t count = std::min(size, line_.size() - at_);
      std::memcpy(out, line_.data() + at_, count);
      at_ += count;
      return static_cast<ssize_t>(count);
    }
    return sslRead(out, size);
  }
  ssize_t write(const char* bytes, size_t size) override {
    const int written = SSL_write(ssl_, bytes, static_cast<int>(std::min<size_t>(size, 1 << 30)));
    return written > 0 ? written : -1;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    address(true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    address(false, ip, port);
  }
  socket_t socket() const override { return socket_; }

 private:
  ssize_t sslRead(char* out, size_t size) {
    const int got = SSL_read(ssl_, out, static_cast<int>(std::min<size_t>(size, 1 << 30)));
    if (got > 0) return got;
    return SSL_get_error(ssl_, got) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
  }

  void readLine() {
    lineRead_ = true;
    // The library's own limit on a request line.
    constexpr std::size_t kMaxLine = 16 * 1024;
    char byte = 0;
    while (line_.size() < kMaxLine && sslRead(&byte, 1) == 1) {
      line_ += byte;
      if (byte == '\n') break;
    }
    const auto first = line_.find(' ');
    const auto second = first == std::string::npos ? first : line_.find(' ', first + 1);
    if (second == std::string::npos) return;
    sentTarget = line_.substr(first + 1, second - first - 1);
    const auto query = sentTarget.find('?');
    if (query == std::string::npos || sentTarget.find('?', query + 1) == std::string::npos) return;
    std::string target = sentTarget.substr(0, query + 1);
    for (const char c : sentTarget.substr(query + 1))
      target += c == '?' ? "%3F" : std::string(1, c);
    line_ = line_.substr(0, first + 1) + target + line_.substr(second);
  }

  void address(bool remote, std::string& ip, int& port) const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    auto* any = reinterpret_cast<sockaddr*>(&storage);
    if ((remote ? getpeername(socket_, any, &length) : getsockname(socket_, any, &length)) != 0 ||
        storage.ss_family != AF_INET) {
      return;
    }
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(v4->sin_port);
  }

  int socket_;
  SSL* ssl_;
  std::string line_;
  std::size_t at_ = 0;
  bool lineRead_ = false;
};

// The library's HTTPS server, each connection read through a RequestStream.
class Server final : public httplib::SSLServer {
 public:
  using SSLServer::SSLServer;

 private:
  bool process_and_close_socket(socket_t socket) override {
    timeval timeout{static_cast<decltype(timeval::tv_sec)>(read_timeout_sec_),
                    static_cast<decltype(timeval::tv_usec)>(read_timeout_usec_)};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    timeout = {static_cast<decltype(timeval::tv_sec)>(write_timeout_sec_),
               static_cast<decltype(timeval::tv_usec)>(write_timeout_usec_)};
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    bool served = false;
    if (SSL* ssl = SSL_new(ssl_context())) {
      SSL_set_fd(ssl, socket);
      if (SSL_accept(ssl) == 1) {
        RequestStream stream(socket, ssl);
        bool closed = false;
        served = process_request(stream, true, closed, {});
        SSL_shutdown(ssl);
      }
      SSL_free(ssl);
    }
    sentTarget.clear();
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    return served;
  }
};

}  // namespace

struct LoopbackHttpsServer::Impl {
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  Handler handler;
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::vector<Received> received;
};

std::string LoopbackHttpsServer::Received::header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (equalsIgnoringCase(k, name)) return v;
  }
  return "";
}

LoopbackHttpsServer::LoopbackHttpsServer(const TestCertificateAuthority& ca, Handler handler)
    : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  impl_->server =
      std::make_unique<Server>(ca.serverCertificateFile().c_str(), ca.serverKeyFile().c_str());
  if (!impl_->server->is_valid()) throw std::runtime_error("loopback server: bad certificate");
  auto serve = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
    Received r;
    r.method = req.method;
    r.path = req.path;
    const std::string& target = sentTarget.empty() ? req.target : sentTarget;
    const auto q = target.find('?');
    r.query = q == std::string::npos ? "" : target.substr(q + 1);
    for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
    r.body = req.body;
    for (const auto& [name, file] : req.files) {
      FormPart part{file.name, std::nullopt, std::nullopt, file.content};
      if (!file.filename.empty()) part.fileName = file.filename;
      if (!file.content_type.empty()) part.contentType = file.content_type;
      r.parts.push_back(std::move(part));
    }
    Reply reply = impl->handler ? impl->handler(r) : Reply{};
    {
      std::lock_guard lock(impl->mutex);
      impl->received.push_back(std::move(r));
    }
    impl->changed.notify_all();
    // Only an error status passes through the error handler next.
    routed = reply.status >= 400;
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
  };
  // A request the library refused before any route ran (a request line that does not parse)
  // still reaches the handler, marked, for the log.
  auto refused = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
    if (std::exchange(routed, false)) return httplib::Server::HandlerResponse::Unhandled;
    Received r;
    r.method = req.method;
    const auto q = req.target.find('?');
    r.path = percentDecoded(req.target.substr(0, q));
    r.query = q == std::string::npos ? "" : req.target.substr(q + 1);
    for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
    r.refused = "HTTP " + std::to_string(res.status);
    if (impl->handler) impl->handler(r);
    {
      std::lock_guard lock(impl->mutex);
      impl->received.push_back(std::move(r));
    }
    impl->changed.notify_all();
    return httplib::Server::HandlerResponse::Unhandled;
  };
  auto& s = *impl_->server;
  s.set_error_handler(httplib::Server::HandlerWithResponse(refused));
  // One request per connection, so stopping never waits for an idle keep-alive connection.
  s.set_keep_alive_max_count(1);
  s.Get(".*", serve);
  s.Post(".*", serve);
  s.Put(".*", serve);
  s.Patch(".*", serve);
  s.Delete(".*", serve);
  s.Options(".*", serve);
  port_ = s.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("loopback server: cannot bind");
  impl_->thread = std::thread([impl = impl_.get()] { impl->server->listen_after_bind(); });
  // A stop() that comes before the listening loop has started is lost, and the loop then runs
  // for ever: wait until it runs, so a server destroyed at once still stops.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!impl_->server->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string LoopbackHttpsServer::baseURL() const {
  return "https://127.0.0.1:" + std::to_string(port_);
}

std::vector<LoopbackHttpsServer::Received> LoopbackHttpsServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

bool LoopbackHttpsServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, timeout, [&] { return impl_->received.size() >= count; });
}

}  // namespace foundation::testing
