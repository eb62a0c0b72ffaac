#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace host {

// The stand-in API host of a widget run, in a process of its own, so the widget process's memory
// is the extension's alone (the system counts only that against the widget's limit). It answers
// from the API fixtures of a folder (host/fixture_api_server's layout), and also serves the
// folder's images/<file> under "/images/<file>", for the icons and posters of the payloads. It
// makes a certificate authority for the API host and 127.0.0.1 in `caFolder`.
class ApiProcess {
 public:
  // Forks the server; call before the widget process starts threads. Throws
  // std::runtime_error when the server does not come up. Its errors are printed under the
  // program's name; each reply is held back by replyDelay (real time) before it is sent.
  ApiProcess(const std::filesystem::path& fixtures, const std::filesystem::path& caFolder,
             std::string program = "selka-widget",
             std::chrono::milliseconds replyDelay = std::chrono::milliseconds(0));
  ~ApiProcess();
  ApiProcess(const ApiProcess&) = delete;
  ApiProcess& operator=(const ApiProcess&) = delete;

  int port() const { return port_; }
  std::filesystem::path caFile() const { return caFolder_ / "ca.pem"; }

  // Trusts the server's authority and sends the API host's connections to it, for URL sessions
  // made from now on.
  void routeThroughLoopback() const;

  // Stops the server, which then prints one line per request it answered (keys, signatures,
  // tokens and identifiers hidden), and waits for it.
  void finish();

 private:
  std::filesystem::path caFolder_;
  pid_t child_ = -1;
  int stopPipe_ = -1;
  int port_ = 0;
};

}  // namespace host
