/*
 * Turns a URL's text into image bytes or an ImageLoadError. The text is checked first, then a
 * request carrying the time-out and size cap goes to the session, and the reply is sorted by
 * transport error, kind of reply, status and size before its bytes are handed on. The synchronous
 * form is the same download with a wait around it.
 */
#include "platform/imagekit/manager/image_downloader.hpp"

#include <condition_variable>
#include <mutex>

#include "platform/foundation/dispatch_queue.hpp"

namespace imagekit {

ImageDownloader::ImageDownloader(Options options, std::shared_ptr<foundation::URLSession> session)
    : options_(options), session_(std::move(session)) {}

std::shared_ptr<foundation::URLSession> ImageDownloader::session() const {
  if (session_) return session_;
  return foundation::URLSession::sessionWithConfiguration(
      foundation::URLSessionConfiguration::defaultSessionConfiguration());
}

std::variant<foundation::URL, ImageLoadError> ImageDownloader::checkedURL(
    std::optional<std::string_view> text) {
  using Kind = ImageLoadError::Kind;
  if (!text || text->empty()) return ImageLoadError(Kind::invalidURL, "no image URL");
  auto url = foundation::URL::URLWithString(*text);
  if (!url) return ImageLoadError(Kind::invalidURL, "the image URL is not a URL");
  const auto scheme = url->scheme();
  if (scheme != "http" && scheme != "https") {
    return ImageLoadError(Kind::unsupportedScheme, "image URLs are fetched over http(s) only");
  }
  if (url->host().empty()) return ImageLoadError(Kind::invalidURL, "the image URL has no host");
  return *url;
}

void ImageDownloader::download(std::optional<std::string_view> text, Completion completion) const {
  using Kind = ImageLoadError::Kind;
  auto checked = checkedURL(text);
  if (auto* error = std::get_if<ImageLoadError>(&checked)) {
    // Refused URLs also answer through the queue, so the completion does not run inside the
    // caller's own call, where a lock the caller holds could deadlock.
    foundation::DispatchQueue::global().async(
        [completion = std::move(completion), error = *error] { completion(error); });
    return;
  }
  foundation::URLRequest request(std::get<foundation::URL>(checked),
                                 foundation::URLRequestCachePolicy::useProtocolCachePolicy,
                                 options_.timeoutSeconds);
  request.setMaxResponseSize(options_.maxBytes);
  // Copied out so that the reply handler holds nothing of this object: the downloader may be gone
  // when the reply comes.
  const std::size_t maxBytes = options_.maxBytes;
  session()
      ->dataTaskWithRequest(
          std::move(request),
          [completion = std::move(completion), maxBytes](
              std::optional<std::string> data, std::optional<foundation::URLResponse> response,
              std::optional<foundation::URLError> error) {
            if (error) {
              // The cap ending a transfer arrives as a transport error; it is told apart here so
              // that callers see tooLarge and not network.
              if (error->code() == foundation::URLError::Code::dataLengthExceedsMaximum) {
                completion(ImageLoadError(Kind::tooLarge, "the image passes the size cap"));
              } else {
                completion(ImageLoadError(Kind::network, error->message()));
              }
              return;
            }
            if (!response || !response->isHTTP()) {
              completion(ImageLoadError(Kind::network, "the reply is not an HTTP reply"));
              return;
            }
            const int status = response->statusCode();
            if (status < 200 || status > 299) {
              completion(ImageLoadError(Kind::badStatus,
                                        "the image reply has status " + std::to_string(status)));
              return;
            }
            // The transport stops at the cap; a transport that does not still gets no further.
            if (data && data->size() > maxBytes) {
              completion(ImageLoadError(Kind::tooLarge, "the image passes the size cap"));
              return;
            }
            // One copy of the bytes goes on: the reply's text is let go before the completion
            // decodes them.
            std::shared_ptr<const std::vector<std::uint8_t>> bytes;
            if (data) {
              bytes = std::make_shared<const std::vector<std::uint8_t>>(data->begin(), data->end());
              data.reset();
            } else {
              // A good reply without a body gives an empty vector, not a null pointer: whoever
              // gets Bytes may dereference it without a check.
              bytes = std::make_shared<const std::vector<std::uint8_t>>();
            }
            completion(std::move(bytes));
          })
      ->resume();
}

ImageDownloader::Result ImageDownloader::downloadSynchronously(
    std::optional<std::string_view> url) const {
  struct Box {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Result> result;
  };
  // Shared with the completion, which still has to call notify_all after it unlocks. The waiter
  // can wake, return and drop its share before that, and the condition variable must outlive the
  // call.
  auto box = std::make_shared<Box>();
  download(url, [box](Result result) {
    {
      std::lock_guard lock(box->mutex);
      box->result.emplace(std::move(result));
    }
    box->done.notify_all();
  });
  std::unique_lock lock(box->mutex);
  // The predicate covers a download that completed before the wait began, as well as spurious
  // wake-ups.
  box->done.wait(lock, [&] { return box->result.has_value(); });
  return std::move(*box->result);
}

}  // namespace imagekit
