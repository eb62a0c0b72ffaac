/*
 * Looks up and changes header fields for requests and replies, checks header text and picks the
 * body's bytes. Fields sit in a vector in order, and each lookup walks it, folding only ASCII
 * letters, so the result does not depend on the locale and the first match wins.
 */
#include "platform/foundation/url_request.hpp"

#include <algorithm>

namespace foundation {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::optional<std::string> findField(const HTTPHeaderFields& fields, std::string_view name) {
  for (const auto& [k, v] : fields) {
    if (equalsIgnoringCase(k, name)) return v;
  }
  return std::nullopt;
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes must be compared first, because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

bool isValidHeaderName(std::string_view name) {
  if (name.empty()) return false;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    std::string_view("!#$%&'*+-.^_`|~").find(ch) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

bool isValidHeaderValue(std::string_view value) {
  for (char ch : value) {
    // Where char is signed, a byte from 0x80 up would be negative and fail the test below 0x20; as
    // unsigned it is accepted.
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

void URLRequest::setValue(std::optional<std::string> value, std::string_view field) {
  auto matches = [&](const auto& h) { return equalsIgnoringCase(h.first, field); };
  const auto first = std::find_if(headers_.begin(), headers_.end(), matches);
  const bool found = first != headers_.end();
  // Kept as an index because erasing invalidates the iterator. No match lies before it, so it
  // still fits afterwards: setting "x" in [A, X, B, x] notes 1, erases down to [A, B] and inserts
  // to give [A, x, B]. The field takes the new spelling of its name.
  const auto position = first - headers_.begin();
  headers_.erase(std::remove_if(headers_.begin(), headers_.end(), matches), headers_.end());
  if (!value) return;
  // A field set again keeps its place, so the order stays that of first setting.
  if (found) {
    headers_.insert(headers_.begin() + position, {std::string(field), std::move(*value)});
  } else {
    headers_.emplace_back(std::string(field), std::move(*value));
  }
}

void URLRequest::addValue(std::string_view value, std::string_view field) {
  for (auto& [k, v] : headers_) {
    // Only the first match grows, and it keeps its stored spelling.
    if (equalsIgnoringCase(k, field)) {
      v += ", ";
      v += value;
      return;
    }
  }
  headers_.emplace_back(std::string(field), std::string(value));
}

std::optional<std::string> URLRequest::valueForHTTPHeaderField(std::string_view field) const {
  return findField(headers_, field);
}

std::optional<std::string> URLResponse::valueForHTTPHeaderField(std::string_view field) const {
  return findField(headers_, field);
}

std::optional<std::string_view> URLRequest::httpBodyBytes() const {
  // The view borrows from the mapped file or the body string, so it must not outlive them or a
  // change of the body. The setters keep at most one of the two.
  if (httpBodyFile_) {
    const auto bytes = httpBodyFile_->bytes();
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  if (httpBody_) return std::string_view(*httpBody_);
  return std::nullopt;
}

}  // namespace foundation
