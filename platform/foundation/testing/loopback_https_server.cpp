#include "platform/foundation/testing/loopback_https_server.hpp"

#include <httplib.h>

#include <stdexcept>

namespace foundation::testing {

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
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
  };
  auto& s = *impl_->server;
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
