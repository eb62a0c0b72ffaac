#pragma once

#include <memory>

#include "platform/foundation/url_transport.hpp"

namespace foundation {

// The network transport over libcurl: one thread drives every transfer of the process through a
// multi handle. HTTP and HTTPS only; certificates and host names are always verified; redirects
// are followed to HTTPS only; replies larger than kMaxReplySize fail.
class CurlTransport final : public URLTransport {
 public:
  static constexpr std::size_t kMaxReplySize = 64u * 1024u * 1024u;

  static std::shared_ptr<CurlTransport> shared();

  CurlTransport();
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  TransferId start(const URLRequest& request, const TransportOptions& options,
                   Completion done) override;
  void cancel(TransferId id) override;

 private:
  // Stops the thread and drops open transfers; later starts fail as cancelled. Idempotent.
  void shutdown();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace foundation
