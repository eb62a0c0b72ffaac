#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/url_transport.hpp"

namespace host {

// Passes transfers to another transport and keeps what went out and what came back, as the
// system's network log would.
class RecordingTransport final : public foundation::URLTransport {
 public:
  struct Record {
    foundation::URLRequest request;
    std::optional<foundation::TransportResult> result;
  };

  explicit RecordingTransport(std::shared_ptr<foundation::URLTransport> inner)
      : inner_(std::move(inner)) {}

  TransferId start(const foundation::URLRequest& request,
                   const foundation::TransportOptions& options, Completion done) override;
  void cancel(TransferId id) override { inner_->cancel(id); }

  std::vector<Record> records() const;

 private:
  std::shared_ptr<foundation::URLTransport> inner_;
  mutable std::mutex mutex_;
  std::vector<Record> records_;
};

}  // namespace host
