#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/mapped_file.hpp"
#include "platform/foundation/url.hpp"

namespace foundation {

// Header fields in order; names compare without regard to case.
using HTTPHeaderFields = std::vector<std::pair<std::string, std::string>>;

enum class URLRequestCachePolicy { useProtocolCachePolicy, reloadIgnoringLocalCacheData };

// A URL request: URL, method, headers, body (bytes held in a string, or a mapped file for a large
// upload, which then costs no memory of the process's own), time-out and cache policy.
class URLRequest {
 public:
  static constexpr double kDefaultTimeoutInterval = 60.0;

  explicit URLRequest(
      URL url, URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::useProtocolCachePolicy,
      double timeoutInterval = kDefaultTimeoutInterval)
      : url_(std::move(url)), cachePolicy_(cachePolicy), timeoutInterval_(timeoutInterval) {}

  const URL& url() const { return url_; }
  void setURL(URL url) { url_ = std::move(url); }
  const std::string& httpMethod() const { return httpMethod_; }
  void setHTTPMethod(std::string method) { httpMethod_ = std::move(method); }
  const std::optional<std::string>& httpBody() const { return httpBody_; }
  void setHTTPBody(std::optional<std::string> body) {
    httpBody_ = std::move(body);
    httpBodyFile_.reset();
  }
  // A body read from a mapped file instead (replaces a body text); copies of the request share it.
  const std::shared_ptr<const MappedFile>& httpBodyFile() const { return httpBodyFile_; }
  void setHTTPBodyFile(std::shared_ptr<const MappedFile> file) {
    httpBodyFile_ = std::move(file);
    if (httpBodyFile_) httpBody_.reset();
  }
  // The body's bytes, whichever holds them; none without a body.
  std::optional<std::string_view> httpBodyBytes() const;
  double timeoutInterval() const { return timeoutInterval_; }
  void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
  URLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
  // The most reply bytes this request takes (within the transport's own cap); a longer reply
  // ends the transfer with dataLengthExceedsMaximum as soon as it passes the mark.
  std::optional<std::size_t> maxResponseSize() const { return maxResponseSize_; }
  void setMaxResponseSize(std::optional<std::size_t> bytes) { maxResponseSize_ = bytes; }

  // Replaces every field of that name (none removes them).
  void setValue(std::optional<std::string> value, std::string_view field);
  // Adds a value; a field already there gets ", " and the value appended.
  void addValue(std::string_view value, std::string_view field);
  std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const;
  const HTTPHeaderFields& allHTTPHeaderFields() const { return headers_; }

  friend bool operator==(const URLRequest&, const URLRequest&) = default;

 private:
  URL url_;
  URLRequestCachePolicy cachePolicy_;
  double timeoutInterval_;
  std::string httpMethod_ = "GET";
  HTTPHeaderFields headers_;
  std::optional<std::string> httpBody_;
  std::shared_ptr<const MappedFile> httpBodyFile_;
  std::optional<std::size_t> maxResponseSize_;
};

// A reply's head. An HTTP reply has a status code; a reply of another protocol has none.
class URLResponse {
 public:
  URLResponse(URL url, std::optional<int> statusCode, HTTPHeaderFields headers = {})
      : url_(std::move(url)), statusCode_(statusCode), headers_(std::move(headers)) {}

  const URL& url() const { return url_; }
  bool isHTTP() const { return statusCode_.has_value(); }
  // 0 for a reply that is not HTTP.
  int statusCode() const { return statusCode_.value_or(0); }
  std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const;
  const HTTPHeaderFields& allHeaderFields() const { return headers_; }

 private:
  URL url_;
  std::optional<int> statusCode_;
  HTTPHeaderFields headers_;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b);
// A header name is a token; a value holds no CR, LF, NUL or other control character but tab.
bool isValidHeaderName(std::string_view name);
bool isValidHeaderValue(std::string_view value);

}  // namespace foundation
