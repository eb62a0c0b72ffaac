#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// A URL: an RFC 3986 URI reference, kept as written. Immutable.
class URL {
 public:
  // None for a text that is not a URI reference (spaces, bad escapes, stray characters).
  static std::optional<URL> URLWithString(std::string_view text);

  const std::string& absoluteString() const { return text_; }
  // Lower-cased scheme ("" when there is none).
  std::string scheme() const;
  // The host as written, without brackets for IPv6 ("" when there is no authority).
  std::string host() const;
  // None when there is none or it does not fit in 16 bits.
  std::optional<int> port() const;
  // Encoded path and query as they stand in the URL.
  std::string path() const;
  std::optional<std::string> query() const;

  // The URL with `component` added to its path as one more piece: a leading "/" of the
  // component is dropped, a "/" is put between when needed, characters that cannot stand in a
  // path are percent-encoded ("/" stays a separator). An empty component changes nothing.
  URL appendingPathComponent(std::string_view component) const;

  friend bool operator==(const URL&, const URL&) = default;

 private:
  explicit URL(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace foundation
