#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/fixture_api_server/fixture_api.hpp"
#include "platform/foundation/testing/loopback_https_server.hpp"
#include "platform/foundation/testing/test_certificate_authority.hpp"

namespace host {

// A loopback HTTPS stand-in for the service's API host, answering from API fixtures (layout in
// fixture_api.hpp). It makes its own certificate authority (for the host names it stands in for
// and 127.0.0.1) in a folder, records every request with the fixture that answered, and can
// route this process's new URL sessions to itself, so extensions run their real HTTP path with
// certificate checks on. Thread-safe; stops when destroyed.
class FixtureApiServer {
 public:
  using Received = foundation::testing::LoopbackHttpsServer::Received;

  struct Exchange {
    Received request;
    int status = 0;
    // The fixture that answered ("api/beans.json #2"); none for not found.
    std::optional<std::string> source;
  };

  // Throws std::runtime_error when the authority cannot be made or the port not bound.
  FixtureApiServer(FixtureApi api, const std::filesystem::path& caFolder,
                   std::vector<std::string> hostNames);
  ~FixtureApiServer();
  FixtureApiServer(const FixtureApiServer&) = delete;
  FixtureApiServer& operator=(const FixtureApiServer&) = delete;

  int port() const;
  const std::filesystem::path& caFile() const;
  std::vector<Exchange> exchanges() const;

  // Trusts this server's authority and sends every host name's port-443 connections here, for
  // URL sessions made from now on (NetworkSettings).
  void routeThroughLoopback() const;

  // The request's pairs: its URL query and its form or multipart body, in that order.
  static std::vector<std::pair<std::string, std::string>> requestPairs(const Received& request);
  // "GET /api/v2/widget/hitmap alt=json apikey=<hidden> ... -> 200 api/hitmap.json #1".
  // Keys, signatures, tokens and identifiers never show.
  static std::string describe(const Exchange& exchange);

 private:
  FixtureApi api_;
  std::vector<std::string> hostNames_;
  foundation::testing::TestCertificateAuthority ca_;
  mutable std::mutex mutex_;
  std::vector<Exchange> exchanges_;
  std::unique_ptr<foundation::testing::LoopbackHttpsServer> server_;
};

}  // namespace host
