#include "platform/foundation/testing/loopback_https_server.hpp"

#include <httplib.h>

#include <chrono>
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
  impl_->server = std::make_unique<httplib::SSLServer>(ca.serverCertificateFile().c_str(),
                                                       ca.serverKeyFile().c_str());
  if (!impl_->server->is_valid()) throw std::runtime_error("loopback server: bad certificate");
  auto serve = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
    Received r;
    r.method = req.method;
    r.path = req.path;
    const auto q = req.target.find('?');
    r.query = q == std::string::npos ? "" : req.target.substr(q + 1);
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
  // The library refuses a target whose query holds another "?" (a link with a query, sent as a
  // parameter) before any route runs, and says nothing of it. Such a request is read here from
  // its target; any other refusal still reaches the handler, marked, for the log.
  auto refused = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
    if (std::exchange(routed, false)) return httplib::Server::HandlerResponse::Unhandled;
    Received r;
    r.method = req.method;
    const auto q = req.target.find('?');
    r.path = percentDecoded(req.target.substr(0, q));
    r.query = q == std::string::npos ? "" : req.target.substr(q + 1);
    for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
    const bool readable = res.status == 400 && !r.method.empty() && !r.path.empty() &&
                          r.path.front() == '/' && r.query.find('?') != std::string::npos &&
                          (r.method == "GET" || r.method == "HEAD" || r.method == "DELETE");
    if (!readable) r.refused = "HTTP " + std::to_string(res.status);
    Reply reply = impl->handler ? impl->handler(r) : Reply{};
    {
      std::lock_guard lock(impl->mutex);
      impl->received.push_back(std::move(r));
    }
    impl->changed.notify_all();
    if (!readable) return httplib::Server::HandlerResponse::Unhandled;
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
    return httplib::Server::HandlerResponse::Handled;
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
