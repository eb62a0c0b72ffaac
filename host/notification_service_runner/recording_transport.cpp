/*
 * Each start appends a record under the mutex, then forwards the transfer with a wrapped
 * completion that fills in that record's result before calling the original completion.
 */
#include "host/notification_service_runner/recording_transport.hpp"

namespace host {

RecordingTransport::TransferId RecordingTransport::start(
    const foundation::URLRequest& request, const foundation::TransportOptions& options,
    Completion done) {
  std::size_t index = 0;
  {
    std::lock_guard lock(mutex_);
    index = records_.size();
    records_.push_back(Record{request, std::nullopt});
  }
  // The lock is released first, so a completion run inside start() can take the non-recursive
  // mutex_.
  return inner_->start(request, options,
                       [this, index, done = std::move(done)](foundation::TransportResult r) {
                         {
                           std::lock_guard lock(mutex_);
                           records_[index].result = r;
                         }
                         done(std::move(r));
                       });
}

std::vector<RecordingTransport::Record> RecordingTransport::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

}  // namespace host
