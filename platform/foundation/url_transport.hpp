#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/url_error.hpp"
#include "platform/foundation/url_request.hpp"

namespace foundation {

// Sends a host's connections elsewhere while the URL, the host name checked in the certificate
// and the Host header stay those of the request. Only loopback targets are allowed: it serves
// tests and the demo, which answer a build's real host names from a local server.
struct ConnectTo {
  std::string host;
  int port = 443;
  std::string loopbackHost = "127.0.0.1";
  int loopbackPort = 0;

  friend bool operator==(const ConnectTo&, const ConnectTo&) = default;
};

// What a session asks of the network besides the request. Certificate checks are always on;
// a CA file, when given, replaces the system's trust store.
struct TransportOptions {
  std::optional<std::filesystem::path> caFile;
  std::vector<ConnectTo> connectTo;
};

// The outcome of one transfer: a reply (head and body) or an error.
struct TransportResult {
  std::optional<URLResponse> response;
  std::string data;
  std::optional<URLError> error;
};

// Moves requests over the network. start() returns at once; `done` is called exactly once, on
// any thread, also after cancel() (with a cancelled error unless the transfer had ended).
class URLTransport {
 public:
  using TransferId = std::uint64_t;
  using Completion = std::function<void(TransportResult)>;

  virtual ~URLTransport() = default;
  virtual TransferId start(const URLRequest& request, const TransportOptions& options,
                           Completion done) = 0;
  virtual void cancel(TransferId id) = 0;

  // The transport that new session configurations use: libcurl unless replaced (a runner that
  // records what goes out, a fake in tests). Thread-safe.
  static std::shared_ptr<URLTransport> defaultTransport();
  // None restores libcurl.
  static void setDefaultTransport(std::shared_ptr<URLTransport> transport);
};

}  // namespace foundation
