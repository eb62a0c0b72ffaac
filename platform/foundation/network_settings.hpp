#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/foundation/url_transport.hpp"

namespace foundation {

// Process-wide network settings that new session configurations start from. Thread-safe.
class NetworkSettings {
 public:
  NetworkSettings() = delete;

  // A PEM file of trusted certificate authorities used instead of the system's (tests and the
  // demo trust a CA they make). None returns to the system's store.
  static void setCAFile(std::optional<std::filesystem::path> file);
  static std::optional<std::filesystem::path> caFile();

  // Adds a route to a loopback server; a target that is not "127.0.0.1", "::1" or "localhost",
  // or a port outside 1-65535, throws runtime::ArgumentError.
  static void addConnectTo(ConnectTo route);
  static std::vector<ConnectTo> connectTo();
  // Forgets the CA file and the routes.
  static void reset();

  static TransportOptions transportOptions();
};

bool isLoopbackHost(std::string_view host);

}  // namespace foundation
