#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/foundation/url_transport.hpp"

namespace foundation {

// How long a transfer may go without moving a byte, for a request's time-out interval in
// seconds: zero, negative and NaN intervals get the default one; the limit is at most a day.
std::chrono::milliseconds transferTimeLimit(double timeoutInterval);

// A request's time-out counts only time in which no byte moves either way, so a large upload
// over a slow link goes on for as long as it makes progress.
class IdleTimer {
 public:
  using Clock = std::chrono::steady_clock;
  IdleTimer(std::chrono::milliseconds limit, Clock::time_point now)
      : limit_(limit), lastActivity_(now) {}
  // The bytes moved so far; false once they have stood still for the whole limit.
  bool progress(std::uint64_t bytes, Clock::time_point now) {
    if (bytes != bytes_) {
      bytes_ = bytes;
      lastActivity_ = now;
    }
    return now - lastActivity_ < limit_;
  }
  // When the transfer times out unless a byte moves first.
  Clock::time_point expiry() const { return lastActivity_ + limit_; }

 private:
  std::chrono::milliseconds limit_;
  Clock::time_point lastActivity_;
  std::uint64_t bytes_ = 0;
};

// The network transport over libcurl: one thread drives every transfer of the process through a
// multi handle. Each hop times out after the request's interval without progress. HTTP and HTTPS
// only; certificates and host names are always verified; redirects
// are followed to HTTPS only, at most kMaxRedirects times, and the request's own header fields
// go only to the scheme, host and port they were made for; replies larger than kMaxReplySize
// or with a header value holding control characters fail.
class CurlTransport final : public URLTransport {
 public:
  static constexpr std::size_t kMaxReplySize = 64u * 1024u * 1024u;
  static constexpr int kMaxRedirects = 16;

  static std::shared_ptr<CurlTransport> shared();

  CurlTransport();
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  TransferId start(const URLRequest& request, const TransportOptions& options,
                   Completion done) override;
  void cancel(TransferId id) override;

 private:
  friend struct CurlTransportTesting;
  // Stops the thread; later starts fail as cancelled. Open transfers complete as cancelled, or
  // (at process exit, when nobody is left to hear) are dropped. Idempotent.
  void shutdown(bool completeOpenTransfers);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  // Tests: makes every transfer fail to get a libcurl handle.
  std::atomic<bool> refuseHandles_{false};
};

}  // namespace foundation
