/*
 * Serves a FixtureApi over HTTPS on the loopback address and logs what was asked. For each request
 * the handler flattens query and body with requestPairs, lets the fixtures answer, and appends an
 * Exchange under mutex_ before replying. Readers get a copy of that log from exchanges, and
 * describe prints one record using the same flattened pairs that were matched.
 */
#include "host/fixture_api_server/fixture_api_server.hpp"

#include <algorithm>
#include <array>

#include "platform/foundation/network_settings.hpp"
#include "platform/foundation/testing/form_reader.hpp"

namespace host {
namespace {

// Adds the loopback names only where the caller has not listed them, so that a name does not
// appear twice because of this step.
std::vector<std::string> certificateNames(std::vector<std::string> hostNames) {
  for (const char* loopback : {"127.0.0.1", "localhost"}) {
    if (std::find(hostNames.begin(), hostNames.end(), loopback) == hostNames.end()) {
      hostNames.emplace_back(loopback);
    }
  }
  return hostNames;
}

bool isSecretKey(std::string_view key) {
  constexpr std::array<std::string_view, 6> secret{"_sig",        "apikey",       "udid",
                                                   "tavlin_udid", "access_token", "device_token"};
  return std::find(secret.begin(), secret.end(), key) != secret.end();
}

}  // namespace

FixtureApiServer::FixtureApiServer(FixtureApi api, const std::filesystem::path& caFolder,
                                   std::vector<std::string> hostNames)
    : api_(std::move(api)),
      hostNames_(std::move(hostNames)),
      ca_(foundation::testing::TestCertificateAuthority::create(caFolder,
                                                                certificateNames(hostNames_))) {
  // The handler captures `this` and uses api_, mutex_ and exchanges_. They are declared before
  // server_, so they exist before a request can arrive; hostNames_ likewise has to precede ca_,
  // which reads it.
  server_ = std::make_unique<foundation::testing::LoopbackHttpsServer>(
      ca_, [this](const Received& request) {
        const auto reply = api_.answer(request.method, request.path, requestPairs(request));
        {
          // Only the append needs the lock: matching reads api_, which does not change after
          // construction.
          std::lock_guard lock(mutex_);
          exchanges_.push_back(Exchange{request, reply.status, reply.source});
        }
        return foundation::testing::LoopbackHttpsServer::Reply{reply.status, reply.body,
                                                               reply.contentType};
      });
}

// The server goes first, while the members its handler uses are still alive.
FixtureApiServer::~FixtureApiServer() { server_.reset(); }

int FixtureApiServer::port() const { return server_->port(); }

const std::filesystem::path& FixtureApiServer::caFile() const { return ca_.caFile(); }

std::vector<FixtureApiServer::Exchange> FixtureApiServer::exchanges() const {
  std::lock_guard lock(mutex_);
  return exchanges_;
}

void FixtureApiServer::routeThroughLoopback() const {
  foundation::NetworkSettings::setCAFile(ca_.caFile());
  for (const auto& host : hostNames_) {
    // These names already lead to this machine, so they get no redirect.
    if (host == "127.0.0.1" || host == "localhost") continue;
    foundation::NetworkSettings::addConnectTo(
        foundation::ConnectTo{host, 443, "127.0.0.1", server_->port()});
  }
}

std::vector<std::pair<std::string, std::string>> FixtureApiServer::requestPairs(
    const Received& request) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (auto query = foundation::testing::parseQuery(request.query)) pairs = std::move(*query);
  for (const auto& part : request.parts) {
    // A file part (an uploaded image) is no text to match or print: its size and type stand in.
    if (part.fileName || part.contentType) {
      // A 2048-byte PNG part becomes "<2048 bytes image/png>"; with a file name but no type it
      // ends in "file".
      pairs.emplace_back(part.name, "<" + std::to_string(part.data.size()) + " bytes " +
                                        part.contentType.value_or("file") + ">");
    } else {
      pairs.emplace_back(part.name, part.data);
    }
  }
  const auto contentType = request.header("Content-Type");
  // A prefix test, so a header with parameters, such as "; charset=utf-8", still counts as a form.
  if (contentType.rfind("application/x-www-form-urlencoded", 0) == 0) {
    if (auto form = foundation::testing::parseQuery(request.body, true)) {
      pairs.insert(pairs.end(), form->begin(), form->end());
    }
  }
  return pairs;
}

std::string FixtureApiServer::describe(const Exchange& exchange) {
  std::string line = exchange.request.method + " " + exchange.request.path;
  for (const auto& [key, value] : requestPairs(exchange.request)) {
    // The key stays visible, so the log shows that the pair was sent without giving its value.
    line += " " + key + "=" + (isSecretKey(key) ? "<hidden>" : value);
  }
  if (!exchange.request.header("Authorization").empty()) line += " (with a token)";
  line += " -> " + std::to_string(exchange.status) + " " +
          exchange.source.value_or("(no fixture: not found)");
  return line;
}

}  // namespace host
