// Arbitrary text as a URL and as the pieces added to one (a path component, an encoded query).
// Input: URL text, NUL, the other piece. Nothing may crash, and the properties below hold.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/url.hpp"
#include "platform/foundation/url_components.hpp"
#include "platform/foundation/url_encoded_serialization.hpp"

namespace {

using foundation::URL;
using foundation::URLComponents;

void check(bool condition) {
  if (!condition) __builtin_trap();
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string percentDecode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The authority of a URI reference as written, read without the parser under test.
std::optional<std::string_view> authorityOf(std::string_view text) {
  std::size_t i = 0;
  if (!text.empty() && isAlpha(text[0])) {
    std::size_t j = 1;
    while (j < text.size() && (isAlpha(text[j]) || isDigit(text[j]) || text[j] == '+' ||
                               text[j] == '-' || text[j] == '.')) {
      ++j;
    }
    if (j < text.size() && text[j] == ':') i = j + 1;
  }
  if (text.substr(i, 2) != "//") return std::nullopt;
  i += 2;
  const std::size_t end = text.find_first_of("/?#", i);
  return text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
}

// The port the text names: digits after the authority's last ":" (a colon inside an IPv6
// literal is followed by "]"); none when there are none or they name no 16-bit port.
std::optional<int> expectedPort(std::string_view text) {
  const auto authority = authorityOf(text);
  if (!authority) return std::nullopt;
  const std::size_t colon = authority->rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view digits = authority->substr(colon + 1);
  if (digits.empty()) return std::nullopt;
  long value = 0;
  for (const char c : digits) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 65535) return std::nullopt;
  }
  return static_cast<int>(value);
}

void fuzzURL(std::string_view text, std::string_view piece) {
  const auto url = URL::URLWithString(text);
  if (!url) return;
  check(url->absoluteString() == text);
  check(URL::URLWithString(url->absoluteString()) == url);
  const std::string scheme = url->scheme();
  const std::string host = url->host();
  check(url->port() == expectedPort(text));
  const auto query = url->query();
  (void)url->path();

  // An appended component keeps scheme, host and query, reads back as a URL, and comes out
  // at the end of the decoded path as it went in.
  std::string_view component = piece;
  while (!component.empty() && component.front() == '/') component.remove_prefix(1);
  const URL appended = url->appendingPathComponent(piece);
  if (component.empty()) {
    check(appended == *url);
    return;
  }
  check(URL::URLWithString(appended.absoluteString()).has_value());
  check(appended.scheme() == scheme && appended.host() == host && appended.query() == query);
  const std::string decoded = percentDecode(appended.path());
  check(decoded.size() >= component.size() &&
        decoded.compare(decoded.size() - component.size(), component.size(), component) == 0);
}

void fuzzComponents(std::string_view text, std::string_view query) {
  auto components = URLComponents::fromString(text);
  check(components.has_value() == URL::URLWithString(text).has_value());
  if (!components) return;
  const auto original = components->url();
  check(original.has_value() && original->absoluteString() == text);
  check(components->percentEncodedQuery() == original->query());

  // An encoded query is taken exactly when every character may stand in a query.
  URLComponents copy = *components;
  const bool accepted = copy.setPercentEncodedQuery(query);
  check(accepted == foundation::isPercentEncodedQuery(query));
  if (accepted) {
    check(copy.percentEncodedQuery() == std::string(query));
    const auto withQuery = copy.url();
    check(withQuery.has_value() && withQuery->query() == std::string(query));
  } else {
    check(copy.percentEncodedQuery() == components->percentEncodedQuery());
  }

  // Whatever the encoder makes of outside text is always a valid query.
  const std::string encoded =
      foundation::URLEncodedSerialization::string({{std::string(query), std::string(text)}});
  check(copy.setPercentEncodedQuery(encoded));
  check(copy.url().has_value() && copy.url()->query() == encoded);

  check(copy.setPercentEncodedQuery(std::nullopt));
  check(!copy.percentEncodedQuery().has_value());
  check(copy.url().has_value() && !copy.url()->query().has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view text = input.substr(0, split);
  const std::string_view piece =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  fuzzURL(text, piece);
  fuzzComponents(text, piece);
  return 0;
}
