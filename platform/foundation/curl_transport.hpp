#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include "platform/foundation/url_transport.hpp"

namespace foundation {

// The time a transfer may take for a request's time-out interval in seconds: zero, negative
// and NaN intervals get the default one; the limit is at most a day.
std::chrono::milliseconds transferTimeLimit(double timeoutInterval);

// The network transport over libcurl: one thread drives every transfer of the process through a
// multi handle. HTTP and HTTPS only; certificates and host names are always verified; redirects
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
