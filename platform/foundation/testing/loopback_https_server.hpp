#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/testing/form_reader.hpp"
#include "platform/foundation/testing/test_certificate_authority.hpp"
#include "platform/foundation/url_request.hpp"

namespace foundation::testing {

// An HTTPS server on 127.0.0.1 (a free port) with a certificate of a test CA. It records every
// request, refused ones too, and answers through the handler (200 with "{}" when there is
// none). Stops when destroyed.
class LoopbackHttpsServer {
 public:
  struct Received {
    std::string method;
    std::string path;
    // The raw query, as it came in the request target ("" when there is none); a second "?" in
    // it is read like any other character.
    std::string query;
    HTTPHeaderFields headers;
    // Empty for a multipart/form-data body: the server reads that into `parts`.
    std::string body;
    std::vector<FormPart> parts;
    // Set when the request could not be read (a request line that does not parse): the handler
    // still sees it, for its log, and the client gets 400 whatever the handler answers.
    std::optional<std::string> refused;

    std::string header(std::string_view name) const;
  };

  struct Reply {
    int status = 200;
    std::string body = "{}";
    std::string contentType = "application/json";
    // More reply header fields ("Location" for a redirect).
    HTTPHeaderFields headers = {};
  };

  using Handler = std::function<Reply(const Received&)>;

  explicit LoopbackHttpsServer(const TestCertificateAuthority& ca, Handler handler = {});
  ~LoopbackHttpsServer();
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  int port() const { return port_; }
  // "https://127.0.0.1:<port>".
  std::string baseURL() const;
  std::vector<Received> requests() const;
  // Waits (real time) until `count` requests have come in.
  bool waitForRequests(std::size_t count,
                       std::chrono::milliseconds timeout = std::chrono::seconds(20));

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace foundation::testing
