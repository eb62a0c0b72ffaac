/*
 * Carries each send from building to its one answer. sendErased registers an entry, builds the URL
 * request on the caller's thread and starts a data task, whose completion parses, checks and
 * converts the reply. A build failure, the completion and a cancellation compete for the entry's
 * claimed flag; the winner removes the entry and queues one closure for the handler. The
 * registry's mutex guards the map and the entry's mutex guards its URL task; neither is held while
 * a request's methods or a handler run.
 */
#include "platform/foundation/session.hpp"

#include <vector>

namespace foundation {

// One send: answered exactly once, by its reply or by a cancellation, whichever claims it first.
struct Session::Entry {
  std::uint64_t id = 0;
  Erased erased;
  DispatchQueue queue;
  std::shared_ptr<DispatchQueue::KeepAlive> keepAlive;
  std::atomic<bool> claimed{false};
  std::mutex mutex;
  // Null until sendErased has created the task; read and written under mutex.
  std::shared_ptr<URLSessionDataTask> urlTask;

  Entry(std::uint64_t i, Erased e, DispatchQueue q)
      : id(i),
        erased(std::move(e)),
        queue(q),
        keepAlive(std::make_shared<DispatchQueue::KeepAlive>(q.keepAlive())) {}

  // exchange returns the previous value, so the first caller gets true and later ones get false.
  bool claim() { return !claimed.exchange(true); }
};

// The session owns the registry; tasks and completions hold it weakly. A reply that arrives after
// the session is gone skips the removal but is still delivered.
struct Session::Registry {
  std::mutex mutex;
  std::uint64_t nextId = 1;
  std::map<std::uint64_t, std::shared_ptr<Entry>> entries;

  void remove(std::uint64_t id) {
    std::lock_guard lock(mutex);
    entries.erase(id);
  }
};

namespace {

void deliver(std::function<void()> run, DispatchQueue queue,
             std::shared_ptr<DispatchQueue::KeepAlive> keepAlive) {
  // The entry shares the keep-alive pointer, so it is reset explicitly once run() returns instead
  // of lasting as long as the entry.
  queue.async([run = std::move(run), keepAlive = std::move(keepAlive)] {
    run();
    keepAlive->reset();
  });
}

}  // namespace

// Holds weak references, so keeping a task does not keep its request or handler alive. Cancelling
// after the entry has gone does nothing.
class Session::Task final : public SessionTask {
 public:
  Task(std::weak_ptr<Registry> registry, std::weak_ptr<Entry> entry)
      : registry_(std::move(registry)), entry_(std::move(entry)) {}

  void cancel() override {
    auto entry = entry_.lock();
    if (!entry) return;
    cancelEntry(registry_.lock(), entry);
  }

  static void cancelEntry(const std::shared_ptr<Registry>& registry,
                          const std::shared_ptr<Entry>& entry) {
    if (!entry->claim()) return;
    if (registry) registry->remove(entry->id);
    std::shared_ptr<URLSessionDataTask> urlTask;
    {
      std::lock_guard lock(entry->mutex);
      // Copied out under the lock so that cancel() below runs without it.
      urlTask = entry->urlTask;
    }
    if (urlTask) urlTask->cancel();
    auto fail = entry->erased.fail;
    deliver(
        [fail] {
          fail(SessionTaskError::connection(URLError(URLError::Code::cancelled, "cancelled")));
        },
        entry->queue, entry->keepAlive);
  }

 private:
  std::weak_ptr<Registry> registry_;
  std::weak_ptr<Entry> entry_;
};

Session::Session(std::shared_ptr<URLSession> urlSession, DispatchQueue callbackQueue)
    : urlSession_(std::move(urlSession)),
      callbackQueue_(callbackQueue),
      registry_(std::make_shared<Registry>()) {}

Session::~Session() = default;

Session& Session::shared() {
  static Session* session = new Session(URLSession::sharedSession());
  return *session;
}

std::size_t Session::pendingCount() const {
  std::lock_guard lock(registry_->mutex);
  return registry_->entries.size();
}

std::shared_ptr<SessionTask> Session::sendErased(Erased erased, DispatchQueue queue) {
  std::shared_ptr<Entry> entry;
  {
    std::lock_guard lock(registry_->mutex);
    const auto id = registry_->nextId++;
    // The entry is registered before the request is built, so cancelRequests on another thread can
    // already reach it. That is why a build failure must win the claim too.
    entry = std::make_shared<Entry>(id, std::move(erased), queue);
    registry_->entries.emplace(id, entry);
  }
  auto task = std::make_shared<Task>(registry_, entry);

  std::optional<URLRequest> urlRequest;
  try {
    urlRequest.emplace(entry->erased.request->buildURLRequest());
  } catch (...) {
    if (entry->claim()) {
      registry_->remove(entry->id);
      auto fail = entry->erased.fail;
      auto error = SessionTaskError::fromException(std::current_exception(),
                                                   SessionTaskError::Kind::requestBuild);
      // A build failure also reaches the handler through the queue, and the caller still gets a
      // task.
      deliver([fail, error] { fail(error); }, queue, entry->keepAlive);
    }
    return task;
  }

  std::weak_ptr<Registry> weakRegistry = registry_;
  auto urlTask = urlSession_->dataTaskWithRequest(
      std::move(*urlRequest),
      [entry, weakRegistry](std::optional<std::string> data, std::optional<URLResponse> response,
                            std::optional<URLError> error) {
        // Only a shortcut that saves parsing for a send already answered; the claim further down
        // is what decides.
        if (entry->claimed.load()) return;
        std::function<void()> run;
        const auto failWith = [&](SessionTaskError e) {
          auto fail = entry->erased.fail;
          run = [fail, e = std::move(e)] { fail(e); };
        };
        if (error) {
          failWith(SessionTaskError::connection(std::move(*error)));
        } else if (!response || !response->isHTTP()) {
          failWith(SessionTaskError::nonHTTPResponse());
        } else {
          const RequestBase& request = *entry->erased.request;
          std::optional<runtime::Json> object;
          try {
            object.emplace(request.dataParser()->parse(data ? std::string_view(*data) : ""));
          } catch (...) {
            failWith(SessionTaskError::fromException(std::current_exception(),
                                                     SessionTaskError::Kind::parse));
          }
          // Parsing comes before the status check, so a 404 whose body does not parse is reported
          // as a parse error.
          if (object) {
            try {
              object.emplace(request.interceptObject(std::move(*object), *response));
              run = entry->erased.succeed(*object, *response);
            } catch (...) {
              failWith(SessionTaskError::fromException(std::current_exception(),
                                                       SessionTaskError::Kind::response));
            }
          }
        }
        // Claiming after the work lets a cancellation during parsing win; the finished result is
        // then dropped.
        if (!entry->claim()) return;
        if (auto registry = weakRegistry.lock()) registry->remove(entry->id);
        deliver(std::move(run), entry->queue, entry->keepAlive);
      });
  {
    std::lock_guard lock(entry->mutex);
    // Stored before resume() so that a cancellation from here on finds the task to stop.
    entry->urlTask = urlTask;
  }
  urlTask->resume();
  // A cancel that came in between sees no URL task; make sure the transfer stops too.
  if (entry->claimed.load() && urlTask->state() != URLSessionDataTask::State::completed) {
    urlTask->cancel();
  }
  return task;
}

void Session::cancelMatching(std::type_index type,
                             const std::function<bool(const RequestBase&)>& test) {
  // Matches are copied out because cancelEntry locks the registry again to remove the entry, and
  // test is the caller's code.
  std::vector<std::shared_ptr<Entry>> matching;
  {
    std::lock_guard lock(registry_->mutex);
    for (const auto& [id, entry] : registry_->entries) {
      // The exact type must match before test runs, since cancelRequests casts the request to that
      // type unchecked.
      if (entry->erased.type == type) matching.push_back(entry);
    }
  }
  for (const auto& entry : matching) {
    if (test(*entry->erased.request)) Task::cancelEntry(registry_, entry);
  }
}

}  // namespace foundation
