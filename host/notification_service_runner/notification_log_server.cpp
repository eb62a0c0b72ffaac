// notification-log-server: a loopback HTTPS stand-in for the service's logging host. It makes a
// certificate authority at start (trust its ca.pem), serves the logging host's name on
// 127.0.0.1, checks each delivery report's check value and prints what it received (the key and
// the token hidden).

#include <openssl/sha.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "config/build_settings.hpp"
#include "platform/foundation/testing/loopback_https_server.hpp"
#include "platform/foundation/testing/test_certificate_authority.hpp"
#include "platform/runtime/atomic_write.hpp"
#include "platform/runtime/hex.hpp"
#include "platform/runtime/percent_encoding.hpp"

namespace {

// Cuts the text at each '&' and each piece at its first '=', so "a=1&b=x=y" gives a = "1" and b =
// "x=y". One piece without '=' or one that cannot be decoded spoils the whole result, and so does
// empty text, which counts as a single empty piece. When a key repeats, the last value stays.
std::optional<std::map<std::string, std::string>> parseForm(std::string_view text) {
  auto decode = [](std::string_view s) { return runtime::percentDecoded(s, true); };
  std::map<std::string, std::string> out;
  std::size_t start = 0;
  // The test is <= so that an empty piece after a final '&' is still looked at: for "a=1&" start
  // becomes 4, the size, and that empty piece gives nullopt. Without a trailing '&' start ends at
  // size + 1 and the loop stops.
  while (start <= text.size()) {
    const auto end = std::min(text.find('&', start), text.size());
    const auto pair = text.substr(start, end - start);
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    auto k = decode(pair.substr(0, eq));
    auto v = decode(pair.substr(eq + 1));
    if (!k || !v) return std::nullopt;
    out[*k] = *v;
    start = end + 1;
  }
  return out;
}

// Gives the 20-byte digest as 40 hex digits; main compares it with ck as plain text, so the case
// of the digits matters.
std::string sha1Hex(const std::string& text) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return runtime::hexEncode(std::span<const std::uint8_t>(digest, sizeof digest));
}

// Shows only the length, yet keeps an empty value recognisable in the log.
std::string hidden(const std::string& value) {
  return value.empty() ? "(empty)" : "<hidden, " + std::to_string(value.size()) + " characters>";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"A loopback HTTPS stand-in for the logging host."};
  std::string caDir;
  std::string portFile;
  std::size_t requests = 1;
  int timeoutSeconds = 60;
  app.add_option("--ca-dir", caDir,
                 "Folder for the CA and server files (ca.pem is the one to trust)")
      ->required();
  app.add_option("--port-file", portFile, "File to write the chosen port into, once listening")
      ->required();
  app.add_option("--requests", requests, "Stop after this many requests")
      ->check(CLI::Range(1, 1000));
  app.add_option("--timeout", timeoutSeconds, "Stop after this many seconds")
      ->check(CLI::Range(1, 3600));
  CLI11_PARSE(app, argc, argv);

  using foundation::testing::LoopbackHttpsServer;
  const std::string logHost(settings::kLogHost);
  // The certificate names cover the logging host, which a redirected client still asks for, as
  // well as the bare address.
  const auto ca =
      foundation::testing::TestCertificateAuthority::create(caDir, {logHost, "127.0.0.1"});
  LoopbackHttpsServer server(ca, [&](const LoopbackHttpsServer::Received& r) {
    std::cout << "log server: " << r.method << " " << r.path << " (Host: " << r.header("Host")
              << ")\n";
    const auto query = parseForm(r.query);
    const auto body = parseForm(r.body);
    // An empty query or body also ends here, because parseForm gives nullopt for empty text.
    if (r.path != "/api/apns_message_reached_feedback" || !query || !body) {
      std::cout << "log server: not a delivery report\n";
      return LoopbackHttpsServer::Reply{404, R"({"msg":"not found"})"};
    }
    // A missing field and an empty one both come back as an empty string.
    const auto field = [&](const std::map<std::string, std::string>& m, const char* k) {
      auto it = m.find(k);
      return it == m.end() ? std::string() : it->second;
    };
    const std::string token = field(*body, "device_token");
    const std::string ck = field(*body, "ck");
    std::cout << "log server:   alt=" << field(*query, "alt")
              << " apikey=" << hidden(field(*query, "apikey")) << "\n";
    std::cout << "log server:   device_token=" << hidden(token)
              << " appkey=" << hidden(field(*body, "appkey"))
              << " msg_uids=" << field(*body, "msg_uids") << "\n";
    const bool keysAgree = field(*query, "apikey") == field(*body, "appkey");
    // The expected value is the SHA-1 of the decoded token followed directly by kCheckConstant. A
    // mismatch is only printed; the reply is still 200.
    const bool checkOk =
        !ck.empty() && ck == sha1Hex(token + std::string(settings::kCheckConstant));
    std::cout << "log server:   api key in query and body " << (keysAgree ? "agree" : "differ")
              << "; check value "
              << (ck.empty() ? "absent (no device token)"
                  : checkOk  ? "valid"
                             : "INVALID")
              << "\n";
    return LoopbackHttpsServer::Reply{200, R"({"r":0})"};
  });

  {
    // The port is known only once the server exists, so the file is written here; whoever waits
    // for the file can then connect.
    const std::string text = std::to_string(server.port()) + "\n";
    std::error_code error;
    if (!runtime::writeFileAtomically(portFile, text, error)) {
      std::cerr << "log server: cannot write " << portFile << ": " << error.message() << "\n";
      return 1;
    }
  }
  std::cout << "log server: listening on 127.0.0.1:" << server.port() << " as " << logHost
            << std::endl;
  // Blocks until the count is reached or time runs out; only the first gives exit status 0.
  const bool all = server.waitForRequests(requests, std::chrono::seconds(timeoutSeconds));
  if (!all) std::cout << "log server: timed out waiting for requests" << std::endl;
  return all ? 0 : 1;
}
