/*
 * Records each started request under the mutex, then either pairs it with the oldest scripted
 * reply or parks its completion in a map by id. Parked requests leave that map through respond(),
 * cancel() or releaseAll(). Whoever removes the entry under the lock owns the completion, so
 * racing calls cannot finish one request twice. Completions run with the mutex free, so they may
 * call back into the transport.
 */
#include "platform/foundation/testing/fake_transport.hpp"

#include "platform/foundation/dispatch_queue.hpp"

namespace foundation::testing {

FakeTransport::Reply FakeTransport::Reply::http(int status, std::string body,
                                                HTTPHeaderFields headers) {
  return Reply{status, std::move(body), std::move(headers), std::nullopt};
}

FakeTransport::Reply FakeTransport::Reply::nonHTTP(std::string body) {
  return Reply{std::nullopt, std::move(body), {}, std::nullopt};
}

FakeTransport::Reply FakeTransport::Reply::failure(URLError::Code code) {
  return Reply{std::nullopt, {}, {}, URLError(code, "scripted failure")};
}

// Serves only later start() calls; a request already held stays held until respond(), cancel() or
// releaseAll().
void FakeTransport::enqueue(Reply reply) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(reply));
}

std::vector<FakeTransport::Sent> FakeTransport::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

std::size_t FakeTransport::heldCount() const {
  std::lock_guard lock(mutex_);
  return held_.size();
}

std::vector<URLTransport::TransferId> FakeTransport::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

bool FakeTransport::waitForSent(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate is checked before sleeping, so requests started before this call count too.
  // False means the timeout passed first.
  return changed_.wait_for(lock, timeout, [&] { return sent_.size() >= count; });
}

// An error wins over status, headers and body: the result then carries no response and no data.
void FakeTransport::answer(Completion done, Reply reply, const URL& url) {
  DispatchQueue::global().async([done = std::move(done), reply = std::move(reply), url] {
    TransportResult result;
    if (reply.error) {
      result.error = reply.error;
    } else {
      result.response = URLResponse(url, reply.status, reply.headers);
      result.data = reply.body;
    }
    done(std::move(result));
  });
}

URLTransport::TransferId FakeTransport::start(const URLRequest& request,
                                              const TransportOptions& options, Completion done) {
  std::optional<Reply> reply;
  TransferId id = 0;
  {
    std::lock_guard lock(mutex_);
    id = nextId_++;
    sent_.push_back(Sent{id, request, options});
    if (!script_.empty()) {
      reply = std::move(script_.front());
      script_.pop_front();
    } else {
      // The URL is kept beside the completion because a later answer needs it to build the
      // response.
      held_.emplace(id, std::make_pair(std::move(done), request.url()));
    }
  }
  changed_.notify_all();
  if (reply) answer(std::move(done), std::move(*reply), request.url());
  return id;
}

bool FakeTransport::respond(TransferId id, Reply reply) {
  std::pair<Completion, URL> entry{nullptr, URL::URLWithString("").value()};
  {
    std::lock_guard lock(mutex_);
    auto it = held_.find(id);
    if (it == held_.end()) return false;
    entry = std::move(it->second);
    held_.erase(it);
  }
  answer(std::move(entry.first), std::move(reply), entry.second);
  return true;
}

// Swapping the map out first empties it under the lock; the completions then run on the calling
// thread, not on the global queue, and have returned when this does.
void FakeTransport::releaseAll() {
  std::map<TransferId, std::pair<Completion, URL>> held;
  {
    std::lock_guard lock(mutex_);
    held.swap(held_);
  }
  for (auto& [id, entry] : held) {
    entry.first({std::nullopt, {}, URLError(URLError::Code::cancelled, "released")});
  }
}

void FakeTransport::cancel(TransferId id) {
  std::optional<std::pair<Completion, URL>> entry;
  {
    std::lock_guard lock(mutex_);
    // Recorded before the lookup, so ids that are unknown or already answered appear in
    // cancelled() as well.
    cancelled_.push_back(id);
    auto it = held_.find(id);
    if (it == held_.end()) return;
    entry = std::move(it->second);
    held_.erase(it);
  }
  answer(std::move(entry->first), Reply::failure(URLError::Code::cancelled), entry->second);
}

}  // namespace foundation::testing
