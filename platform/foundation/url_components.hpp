#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/url.hpp"

namespace foundation {

// The parts of a URL, to change before making a URL of them.
class URLComponents {
 public:
  // None when the text is not a URI reference.
  static std::optional<URLComponents> fromString(std::string_view text);

  URLComponents(const URLComponents& other);
  URLComponents& operator=(const URLComponents& other);
  URLComponents(URLComponents&&) noexcept;
  URLComponents& operator=(URLComponents&&) noexcept;
  ~URLComponents();

  std::optional<std::string> percentEncodedQuery() const;
  // Sets an already encoded query (none removes it). A text with a character that cannot stand
  // in a query or a "%" that starts no escape is refused: false, nothing changed.
  bool setPercentEncodedQuery(std::optional<std::string_view> query);

  // None when the parts form no URL.
  std::optional<URL> url() const;

 private:
  struct Parts;
  explicit URLComponents(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

// True when every character may stand in a URL query as it is: unreserved, sub-delimiters,
// ":", "@", "/", "?" and valid "%XX" escapes.
bool isPercentEncodedQuery(std::string_view text);

}  // namespace foundation
