#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/url_session.hpp"
#include "platform/imagekit/manager/image_load_error.hpp"

namespace imagekit {

struct ImageDownloaderOptions {
  double timeoutSeconds = 15.0;
  std::size_t maxBytes = 4u * 1024u * 1024u;
};

// Fetches image bytes over HTTP(S): only http and https URLs, a time-out, a size cap that ends
// the transfer as soon as a reply passes it, and a status check. Thread-safe.
class ImageDownloader {
 public:
  using Options = ImageDownloaderOptions;
  using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
  using Result = std::variant<Bytes, ImageLoadError>;
  using Completion = std::function<void(Result)>;

  // An empty session makes one on the default configuration at each download, so network
  // settings made later still count.
  explicit ImageDownloader(Options options = {},
                           std::shared_ptr<foundation::URLSession> session = nullptr);

  const Options& options() const { return options_; }

  // The URL checked for a fetch: none given, not a URL or not http(s) are refused.
  static std::variant<foundation::URL, ImageLoadError> checkedURL(
      std::optional<std::string_view> url);

  // Completes once, on the global queue (also for a URL that is refused).
  void download(std::optional<std::string_view> url, Completion completion) const;
  // Waits, on the calling thread, for the download. The calling thread must not be the one
  // the completion needs (it never is: downloads complete on the global queue).
  Result downloadSynchronously(std::optional<std::string_view> url) const;

 private:
  std::shared_ptr<foundation::URLSession> session() const;

  Options options_;
  std::shared_ptr<foundation::URLSession> session_;
};

}  // namespace imagekit
