/*
 * Checks a text as a URI reference and keeps it unchanged; the accessors parse the kept text again
 * on each call and copy out the piece asked for. Their value() calls rely on the check made in
 * URLWithString, since a text that does not parse would make them throw.
 */
#include "platform/foundation/url.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include "platform/foundation/url_components.hpp"
#include "platform/runtime/percent_encoding.hpp"

namespace foundation {

std::optional<URL> URL::URLWithString(std::string_view text) {
  auto parsed = boost::urls::parse_uri_reference(text);
  if (!parsed) return std::nullopt;
  // After an authority the path is empty or starts with "/". The parser has been seen to take
  // "http://h:8a/" as port "8" and path "a/"; such a text is no URI reference.
  if (parsed->has_authority() && !parsed->encoded_path().empty() &&
      !parsed->encoded_path().starts_with('/')) {
    return std::nullopt;
  }
  return URL(std::string(text));
}

std::string URL::scheme() const {
  auto v = boost::urls::parse_uri_reference(text_).value();
  std::string s(v.scheme());
  for (auto& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string URL::host() const {
  auto v = boost::urls::parse_uri_reference(text_).value();
  if (!v.has_authority()) return "";
  return std::string(v.encoded_host_address());
}

std::optional<int> URL::port() const {
  auto v = boost::urls::parse_uri_reference(text_).value();
  if (!v.has_port() || v.port().empty()) return std::nullopt;
  // port_number() wraps a port beyond 16 bits ("99999" gives 34463): such a port names none.
  int value = 0;
  for (const char c : v.port()) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so value stays far below the int limit however long the port is:
    // "99999" stops here at its fifth digit.
    if (value > 65535) return std::nullopt;
  }
  return value;
}

std::string URL::path() const {
  return std::string(boost::urls::parse_uri_reference(text_).value().encoded_path());
}

std::optional<std::string> URL::query() const {
  auto v = boost::urls::parse_uri_reference(text_).value();
  if (!v.has_query()) return std::nullopt;
  return std::string(v.encoded_query());
}

URL URL::appendingPathComponent(std::string_view component) const {
  while (!component.empty() && component.front() == '/') component.remove_prefix(1);
  if (component.empty()) return *this;
  boost::urls::url u(boost::urls::parse_uri_reference(text_).value());
  std::string path(u.encoded_path());
  if (path.empty() ? u.has_authority() : path.back() != '/') path.push_back('/');
  path += runtime::percentEncode(component, runtime::percent_sets::kPath);
  u.set_encoded_path(path);
  return URL(std::string(u.buffer()));
}

bool isPercentEncodedQuery(std::string_view text) {
  return runtime::isPercentEncoded(text, runtime::percent_sets::kQuery);
}

}  // namespace foundation
