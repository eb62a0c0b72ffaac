/*
 * Holds one process-wide TransportOptions behind a mutex and gives out copies, so what a caller
 * has read does not change when the settings do later. Setters lock, then replace or append. A
 * route is checked before the lock is taken, so a rejected one leaves the settings as they were.
 */
#include "platform/foundation/network_settings.hpp"

#include <mutex>

#include "platform/runtime/errors.hpp"

namespace foundation {
namespace {

struct Settings {
  std::mutex mutex;
  TransportOptions options;
};

// Built on first use, which C++ makes thread-safe, so other static initialisers may call it too.
Settings& settings() {
  static Settings s;
  return s;
}

bool validPort(int port) { return port > 0 && port <= 65535; }

}  // namespace

bool isLoopbackHost(std::string_view host) {
  return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

void NetworkSettings::setCAFile(std::optional<std::filesystem::path> file) {
  auto& s = settings();
  std::lock_guard lock(s.mutex);
  s.options.caFile = std::move(file);
}

std::optional<std::filesystem::path> NetworkSettings::caFile() {
  auto& s = settings();
  std::lock_guard lock(s.mutex);
  return s.options.caFile;
}

void NetworkSettings::addConnectTo(ConnectTo route) {
  if (!isLoopbackHost(route.loopbackHost)) {
    throw runtime::ArgumentError("connections may only be sent to a loopback address");
  }
  if (!validPort(route.port) || !validPort(route.loopbackPort)) {
    throw runtime::ArgumentError("a port must lie in 1-65535");
  }
  // Refuses "host:443", a whole URL and an IPv6 literal, since each holds a colon.
  if (route.host.empty() || route.host.find_first_of(":/ \r\n") != std::string::npos) {
    throw runtime::ArgumentError("a route needs a plain host name");
  }
  auto& s = settings();
  std::lock_guard lock(s.mutex);
  s.options.connectTo.push_back(std::move(route));
}

std::vector<ConnectTo> NetworkSettings::connectTo() {
  auto& s = settings();
  std::lock_guard lock(s.mutex);
  return s.options.connectTo;
}

void NetworkSettings::reset() {
  auto& s = settings();
  std::lock_guard lock(s.mutex);
  s.options = TransportOptions{};
}

TransportOptions NetworkSettings::transportOptions() {
  auto& s = settings();
  std::lock_guard lock(s.mutex);
  return s.options;
}

}  // namespace foundation
