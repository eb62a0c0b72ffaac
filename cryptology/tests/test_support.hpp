/*
 * Shared helpers for the cryptology tests: conversions between text, bytes and hex, and a scoped
 * capture of debug output. The capture replaces a process-wide sink, so nested captures must end
 * in reverse order.
 */
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "cryptology/bytes.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/hex.hpp"

namespace cryptology::testing {

inline Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline std::string hex(const Bytes& data) { return runtime::hexEncode(data); }

// Collects every debug print while alive; restores the previous sink afterwards.
class CapturedLog {
 public:
  CapturedLog() {
    previous_ = runtime::setDebugPrintSink([this](std::string_view line) {
      // Prints may come from several threads at once.
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  ~CapturedLog() { runtime::setDebugPrintSink(std::move(previous_)); }
  // The installed sink holds this, so the object must stay at one address.
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  std::vector<std::string> lines() const {
    // Returns a copy, so the caller can read it without the lock.
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  runtime::DebugPrintSink previous_;
};

}  // namespace cryptology::testing
