/*
 * Loads HTTP requests through libcurl, with one thread driving all open transfers. start() checks
 * a request, packs it into a Transfer and queues it; the loop in Impl::run() takes it over, runs
 * it, turns redirects into further hops on the same handle and passes the result to the
 * completion. libcurl's callbacks run inside that loop and note in the Transfer why they stopped
 * it, which errorFor() later turns into an error. The mutex guards the two queues and the stop
 * flag, while the map of active transfers belongs to the loop's thread until shutdown() has joined
 * it.
 */
#include "platform/foundation/curl_transport.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "platform/foundation/dispatch_queue.hpp"
#include "platform/foundation/http_redirect.hpp"
#include "platform/foundation/http_reply_headers.hpp"
#include "platform/foundation/network_settings.hpp"

namespace foundation {
namespace {

// libcurl wants its global set-up done once, before other use; call_once makes transports built at
// the same time wait for it.
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One request through all its hops, with the memory libcurl borrows: header list, routes and body.
// configure() gives libcurl the object's address, so it must stay in place while the handle is in
// use; it is therefore passed around by unique_ptr. Its handle must be out of the multi handle
// before it is destroyed.
struct Transfer {
  URLTransport::TransferId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_slist* connectTo = nullptr;
  // What the current hop sends: the request as made, then as each redirect changes it.
  URL url;
  std::string method;
  std::optional<std::string> body;
  // A mapped body instead of `body` (a large upload).
  std::shared_ptr<const MappedFile> bodyFile;
  HTTPHeaderFields requestHeaders;
  TransportOptions options;
  std::chrono::milliseconds idleLimit{0};
  // Restarted with each hop.
  std::optional<IdleTimer> idle;
  // Tells an abort by onProgress() from other aborts in errorFor().
  bool timedOut = false;
  int redirects = 0;
  std::string data;
  // start() may lower this to the request's own cap, but cannot raise it.
  std::size_t maxData = CurlTransport::kMaxReplySize;
  HTTPReplyHeaders replyHeaders;
  bool tooLarge = false;
  bool badReplyHeader = false;
  URLTransport::Completion done;

  explicit Transfer(URL u) : url(std::move(u)) {}
  ~Transfer() {
    // The handle goes first because it still points at the lists freed after it.
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    curl_slist_free_all(connectTo);
  }
};

std::size_t onBody(char* ptr, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // Compared by subtraction so that no sum can overflow; the stored size never exceeds maxData, so
  // the difference cannot wrap. With a limit of 100 and 60 bytes held, 40 more are taken and 41
  // refused. Returning less than `n` makes libcurl end the transfer with CURLE_WRITE_ERROR.
  if (n > t->maxData - t->data.size()) {
    t->tooLarge = true;
    return 0;
  }
  t->data.append(ptr, n);
  return n;
}

// libcurl passes one whole header line at a time. A refused line ends the transfer with the same
// CURLE_WRITE_ERROR as an oversized body, so the flag is what tells them apart.
std::size_t onHeader(char* ptr, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (!t->replyHeaders.readLine(std::string_view(ptr, n))) {
    t->badReplyHeader = true;
    return 0;
  }
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
  auto* t = static_cast<Transfer*>(user);
  // Both directions count as one total, so an upload keeps the transfer alive while nothing is
  // received. A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK.
  const auto moved = static_cast<std::uint64_t>(downloaded) + static_cast<std::uint64_t>(uploaded);
  if (t->idle->progress(moved, std::chrono::steady_clock::now())) return 0;
  t->timedOut = true;
  return 1;
}

// Some codes are ambiguous and need the flags that the callbacks left in the Transfer. An abort
// without timedOut, or a write error without either flag, ends as an unknown error with libcurl's
// own text.
URLError errorFor(CURLcode code, const Transfer& t) {
  using C = URLError::Code;
  switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
      if (!t.timedOut) break;
      [[fallthrough]];
    case CURLE_OPERATION_TIMEDOUT:
      return URLError(C::timedOut, "the request timed out");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return URLError(C::cannotFindHost, "the host was not found");
    case CURLE_COULDNT_CONNECT:
      return URLError(C::cannotConnectToHost, "could not connect");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return URLError(C::serverCertificateUntrusted, "the server's certificate is not trusted");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
      return URLError(C::secureConnectionFailed, "the secure connection failed");
    case CURLE_URL_MALFORMAT:
      return URLError(C::badURL, "bad URL");
    case CURLE_TOO_MANY_REDIRECTS:
      return URLError(C::httpTooManyRedirects, "too many redirects");
    // Schemes are checked before each hop, so libcurl's "unsupported protocol" means the reply
    // was not HTTP (it refuses HTTP/0.9).
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
      return URLError(C::badServerResponse, "the server's reply is not HTTP");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return URLError(C::networkConnectionLost, "the connection was lost");
    case CURLE_WRITE_ERROR:
      if (t.tooLarge) return URLError(C::dataLengthExceedsMaximum, "the reply is too large");
      if (t.badReplyHeader) {
        return URLError(C::badServerResponse, "a reply header value holds control characters");
      }
      [[fallthrough]];
    default:
      break;
  }
  return URLError(C::unknown, curl_easy_strerror(code));
}

// A colon marks an IPv6 address, which needs brackets in the colon-separated route entries: "::1"
// becomes "[::1]".
std::string hostForCurl(const std::string& host) {
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// Sets up the transfer's handle for its current hop. False when libcurl refuses.
bool configure(Transfer& t) {
  CURL* e = t.easy;
  // The reset makes the handle forget the lists before they are freed, while its open connections
  // stay usable for the next hop. The handle must not be in the multi handle at this point. The
  // redirect count and size limit are kept, as they cover the whole request.
  curl_easy_reset(e);
  curl_slist_free_all(t.headers);
  t.headers = nullptr;
  curl_slist_free_all(t.connectTo);
  t.connectTo = nullptr;
  t.data.clear();
  t.replyHeaders.clear();
  t.tooLarge = false;
  t.badReplyHeader = false;

  // libcurl copies string options, so the temporary is enough here; the body set further down is
  // not copied. `ok` gathers the settings without which the hop must not run.
  bool ok = curl_easy_setopt(e, CURLOPT_URL, t.url.absoluteString().c_str()) == CURLE_OK;
  // run() finds the finished transfer again by this id.
  curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<char*>(static_cast<std::uintptr_t>(t.id)));
  // Keeps libcurl from using signals, which would affect the whole multi-threaded process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  // Redirects are followed here, hop by hop, so that each hop's headers can be chosen.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  if (t.options.caFile) {
    ok = ok && curl_easy_setopt(e, CURLOPT_CAINFO, t.options.caFile->c_str()) == CURLE_OK;
    // Clears the default certificate directory so that it does not add to the chosen file.
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
  }
  // No limit on the whole transfer: only a connection that cannot be made, or bytes that stop
  // moving, time it out.
  t.idle.emplace(t.idleLimit, std::chrono::steady_clock::now());
  t.timedOut = false;
  // libcurl reads 0 as its own default time; transferTimeLimit() rounds up, so the limit is at
  // least 1 ms.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.idleLimit.count()));
  // Without this, libcurl would not call onProgress() and stalled transfers would not time out.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);

  if (!t.options.connectTo.empty()) {
    for (const auto& route : t.options.connectTo) {
      // Routes may lead to this machine only; others are skipped.
      if (!isLoopbackHost(route.loopbackHost)) continue;
      // The form is host:port:host:port, such as "example.com:443:[::1]:8443".
      const std::string entry = hostForCurl(route.host) + ":" + std::to_string(route.port) + ":" +
                                hostForCurl(route.loopbackHost) + ":" +
                                std::to_string(route.loopbackPort);
      t.connectTo = curl_slist_append(t.connectTo, entry.c_str());
    }
    curl_easy_setopt(e, CURLOPT_CONNECT_TO, t.connectTo);
    // A routed request goes to the loopback server directly, never through a proxy.
    curl_easy_setopt(e, CURLOPT_PROXY, "");
  }

  const auto& method = t.method;
  if (method == "HEAD") {
    // NOBODY also tells libcurl to expect no reply body; a custom method name alone would leave it
    // waiting for one.
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (method != "GET") {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  if (t.bodyFile) {
    const auto bytes = t.bodyFile->bytes();
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the bytes, so the Transfer's share of the mapping
    // must last as long as the hop.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, bytes.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    // CURLOPT_POST makes libcurl send the body but also names the method POST; this puts back the
    // real name, such as PUT.
    if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (t.body || method == "POST") {
    // A POST without a body gets an empty one, sent with length 0. With no POSTFIELDS set, libcurl
    // would ask its read callback for data, which reads standard input by default.
    if (!t.body) t.body.emplace();
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body->data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body->size()));
    if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  bool hasExpect = false;
  for (const auto& [name, value] : t.requestHeaders) {
    if (equalsIgnoringCase(name, "Expect")) hasExpect = true;
    // "Name;" sends a header with an empty value; "Name:" would remove one.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    t.headers = curl_slist_append(t.headers, line.c_str());
  }
  // No waiting for "100 Continue" before a body.
  if (!hasExpect) t.headers = curl_slist_append(t.headers, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  return ok;
}

// Turns the transfer into the next hop of a redirect to `location`; an error when it may not
// be followed.
std::optional<URLError> redirect(Transfer& t, long status, const char* location) {
  // Counted before the test: with a limit of 16, the 16th redirect is followed and the 17th
  // refused.
  if (++t.redirects > CurlTransport::kMaxRedirects) {
    return URLError(URLError::Code::httpTooManyRedirects, "too many redirects");
  }
  // The header fields are moved out here, so after a refusal the transfer can only be finished,
  // not sent again.
  auto next = followRedirect(t.url, t.method, std::move(t.requestHeaders), status, location);
  if (auto* refused = std::get_if<URLError>(&next)) return std::move(*refused);
  auto& hop = std::get<HTTPRedirect>(next);
  if (hop.dropsBody) {
    t.body.reset();
    t.bodyFile.reset();
  }
  // This changes only the description of the request; the caller must still run configure() and
  // add the handle again.
  t.url = std::move(hop.url);
  t.method = std::move(hop.method);
  t.requestHeaders = std::move(hop.headers);
  return std::nullopt;
}

}  // namespace

std::chrono::milliseconds transferTimeLimit(double timeoutInterval) {
  constexpr double kMaxMs = 24.0 * 3600.0 * 1000.0;
  // Not "> 0" covers NaN too.
  const double seconds =
      timeoutInterval > 0 ? timeoutInterval : URLRequest::kDefaultTimeoutInterval;
  // Rounding up keeps tiny intervals from becoming 0: 0.0004 s is 0.4 ms and becomes 1 ms. An
  // infinite interval ends at the cap, 86,400,000 ms, before the cast.
  const double ms = std::min(std::ceil(seconds * 1000.0), kMaxMs);
  return std::chrono::milliseconds(static_cast<std::int64_t>(ms));
}

// What the calling threads share with the loop. `incoming`, `cancels` and `stopping` need the
// mutex; the rest of a queued Transfer belongs to whoever holds its pointer.
struct CurlTransport::Impl {
  std::mutex mutex;
  CURLM* multi = nullptr;
  std::thread thread;
  bool stopping = false;
  std::atomic<TransferId> nextId{1};
  std::vector<std::unique_ptr<Transfer>> incoming;
  std::map<TransferId, std::unique_ptr<Transfer>> active;  // touched by the thread only
  std::vector<TransferId> cancels;

  // Frees the handle and buffers before the completion runs. Callers must not hold the mutex,
  // since a completion may call start() or cancel(). From run() it executes on the loop's thread,
  // where a slow completion holds up the other transfers.
  void finish(std::unique_ptr<Transfer> t, TransportResult result) {
    auto done = std::move(t->done);
    t.reset();
    if (done) done(std::move(result));
  }

  // Each round takes over queued work, lets libcurl move bytes, settles what finished and then
  // sleeps until something happens.
  void run() {
    for (;;) {
      std::vector<std::unique_ptr<Transfer>> toAdd;
      std::vector<TransferId> toCancel;
      {
        std::lock_guard lock(mutex);
        if (stopping) return;
        // Swapping keeps the lock short, so completions and network work run without it.
        toAdd.swap(incoming);
        toCancel.swap(cancels);
      }
      for (auto& t : toAdd) {
        if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
          finish(std::move(t),
                 {std::nullopt, {}, URLError(URLError::Code::unknown, "cannot start")});
          continue;
        }
        const auto id = t->id;
        active.emplace(id, std::move(t));
      }
      for (auto id : toCancel) {
        auto it = active.find(id);
        // The transfer may have completed before its cancel was read; the request is then ignored.
        if (it == active.end()) continue;
        auto t = std::move(it->second);
        active.erase(it);
        curl_multi_remove_handle(multi, t->easy);
        finish(std::move(t), {std::nullopt, {}, URLError(URLError::Code::cancelled, "cancelled")});
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        TransferId id = 0;
        char* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        id = static_cast<TransferId>(reinterpret_cast<std::uintptr_t>(priv));
        // Read before the handle is removed below, which makes `msg` invalid.
        const CURLcode code = msg->data.result;
        auto it = active.find(id);
        if (it == active.end()) continue;
        auto t = std::move(it->second);
        active.erase(it);
        curl_multi_remove_handle(multi, t->easy);
        TransportResult result;
        // CURLE_OK means that a reply arrived, whatever its status: a 404 is a response here, not
        // an error.
        if (code == CURLE_OK) {
          long status = 0;
          curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
          char* location = nullptr;
          if (isRedirectStatus(status))
            curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_URL, &location);
          // A redirect status without a location is delivered as an ordinary reply. The string
          // belongs to the handle, so redirect() must use it before configure() resets the handle.
          if (location) {
            if (auto refused = redirect(*t, status, location)) {
              finish(std::move(t), {std::nullopt, {}, std::move(refused)});
            } else if (!configure(*t) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
              finish(std::move(t),
                     {std::nullopt, {}, URLError(URLError::Code::unknown, "cannot redirect")});
            } else {
              // The id stays the same across hops, so cancel() keeps working after a redirect.
              active.emplace(id, std::move(t));
            }
            continue;
          }
          // The URL is that of the last hop, not necessarily the one requested.
          result.response =
              URLResponse(t->url, static_cast<int>(status), t->replyHeaders.takeFields());
          result.data = std::move(t->data);
        } else {
          result.error = errorFor(code, *t);
        }
        finish(std::move(t), std::move(result));
      }
      // Awake in time for the first transfer that would time out: libcurl calls back its
      // progress only when the loop runs.
      auto wait = std::chrono::milliseconds(1000);
      const auto now = std::chrono::steady_clock::now();
      for (const auto& [id, t] : active) {
        // Rounded up so that the loop does not wake just short of the expiry: 2.3 ms left means a
        // wait of 3 ms. An overdue transfer gives 1 ms, and `wait` only shrinks, from one second
        // at most.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(t->idle->expiry() - now);
        wait = std::clamp(left, std::chrono::milliseconds(1), wait);
      }
      // Returns early on socket activity or a wake-up. A wake-up sent before this call still
      // counts, so work queued since the swap above is not left waiting.
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
  }
};

std::shared_ptr<CurlTransport> CurlTransport::shared() {
  // Built before `stop` and so destroyed after it: at exit the thread is stopped while this
  // pointer is still valid.
  static const std::shared_ptr<CurlTransport> transport = std::make_shared<CurlTransport>();
  // A task still running at exit keeps a reference; the thread must stop anyway, before the
  // TLS library's own clean-up (registered earlier, so it runs later).
  static const struct StopAtExit {
    CurlTransport* t;
    ~StopAtExit() { t->shutdown(false); }
  } stop{transport.get()};
  return transport;
}

CurlTransport::CurlTransport() : impl_(std::make_unique<Impl>()) {
  globalInit();
  // The multi handle must exist before the thread starts, as run() uses it at once.
  impl_->multi = curl_multi_init();
  impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

CurlTransport::~CurlTransport() {
  // Joins the thread and takes the handles out, both of which must happen before the multi handle
  // is freed.
  shutdown(true);
  curl_multi_cleanup(impl_->multi);
}

void CurlTransport::shutdown(bool completeOpenTransfers) {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stopping) return;
    // Set under the mutex, so a concurrent start() has either queued its transfer already, to be
    // collected below, or sees the flag and fails.
    impl_->stopping = true;
  }
  // Spares the join from waiting out the loop's poll, which can last a second.
  curl_multi_wakeup(impl_->multi);
  if (impl_->thread.joinable()) impl_->thread.join();
  std::vector<std::unique_ptr<Transfer>> open;
  // With the thread joined, nothing else touches `active`, so no lock is needed.
  for (auto& [id, t] : impl_->active) {
    curl_multi_remove_handle(impl_->multi, t->easy);
    open.push_back(std::move(t));
  }
  impl_->active.clear();
  {
    std::lock_guard lock(impl_->mutex);
    // These were not yet added to the multi handle, so there is nothing to remove.
    for (auto& t : impl_->incoming) open.push_back(std::move(t));
    impl_->incoming.clear();
  }
  // At process exit the queues a completion would post to may be gone already.
  if (!completeOpenTransfers) return;
  // Runs the completions on the thread that called shutdown(), with the mutex released.
  for (auto& t : open) {
    impl_->finish(std::move(t),
                  {std::nullopt, {}, URLError(URLError::Code::cancelled, "cancelled")});
  }
}

// Checks and sets up the request on the caller's thread, then hands it to the loop. The id is
// returned even on failure, and the completion then runs on the global queue.
URLTransport::TransferId CurlTransport::start(const URLRequest& request,
                                              const TransportOptions& options, Completion done) {
  const TransferId id = impl_->nextId++;
  // Every failure below answers through `done`, wherever it is held by then; never inside
  // start().
  auto fail = [id](Completion completion, URLError::Code code, const char* message) {
    DispatchQueue::global().async([completion = std::move(completion), code, message] {
      if (completion) completion({std::nullopt, {}, URLError(code, message)});
    });
    return id;
  };

  const auto scheme = request.url().scheme();
  if (scheme != "https" && scheme != "http") {
    return fail(std::move(done), URLError::Code::unsupportedURL,
                "only http and https URLs can be loaded");
  }
  if (request.url().host().empty()) {
    return fail(std::move(done), URLError::Code::badURL, "the URL has no host");
  }
  for (const auto& [name, value] : request.allHTTPHeaderFields()) {
    // configure() joins names and values into header lines as they stand, so they must be checked
    // before that.
    if (!isValidHeaderName(name) || !isValidHeaderValue(value)) {
      return fail(std::move(done), URLError::Code::badRequestHeader, "a header field is not valid");
    }
  }
  const auto& method = request.httpMethod();
  // A method follows the same token syntax as a header name.
  if (!isValidHeaderName(method)) {
    return fail(std::move(done), URLError::Code::badURL, "the method is not valid");
  }

  auto t = std::make_unique<Transfer>(request.url());
  t->id = id;
  t->method = method;
  t->body = request.httpBody();
  t->bodyFile = request.httpBodyFile();
  t->requestHeaders = request.allHTTPHeaderFields();
  t->options = options;
  t->idleLimit = transferTimeLimit(request.timeoutInterval());
  if (const auto cap = request.maxResponseSize()) t->maxData = std::min(t->maxData, *cap);
  t->done = std::move(done);
  t->easy = refuseHandles_ ? nullptr : curl_easy_init();
  if (!t->easy || !configure(*t)) {
    return fail(std::move(t->done), URLError::Code::unknown, "cannot make a transfer");
  }

  {
    std::lock_guard lock(impl_->mutex);
    // If the transport is stopping, `t` keeps its transfer and the test after the lock reports it
    // as cancelled.
    if (!impl_->stopping) {
      impl_->incoming.push_back(std::move(t));
    }
  }
  if (t) return fail(std::move(t->done), URLError::Code::cancelled, "the transport has stopped");
  curl_multi_wakeup(impl_->multi);
  return id;
}

// A transfer still in the queue is completed here, on the caller's thread, before cancel()
// returns. One the loop has taken is cancelled later on the loop's thread, and may still finish
// with its real result first.
void CurlTransport::cancel(TransferId id) {
  std::unique_ptr<Transfer> pending;
  {
    std::lock_guard lock(impl_->mutex);
    for (auto it = impl_->incoming.begin(); it != impl_->incoming.end(); ++it) {
      if ((*it)->id == id) {
        pending = std::move(*it);
        impl_->incoming.erase(it);
        break;
      }
    }
    if (!pending) impl_->cancels.push_back(id);
  }
  if (pending) {
    // Called after the lock is released, because the completion may call back into the transport.
    impl_->finish(std::move(pending),
                  {std::nullopt, {}, URLError(URLError::Code::cancelled, "cancelled")});
    return;
  }
  curl_multi_wakeup(impl_->multi);
}

}  // namespace foundation
