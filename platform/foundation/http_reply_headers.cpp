/*
 * Collects reply header fields line by line, keeping order and duplicates, and starts over at each
 * status line.
 */
#include "platform/foundation/http_reply_headers.hpp"

namespace foundation {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Line breaks are cut only at the end, so a CR inside the text is still there for the validity
  // check.
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

}  // namespace

bool HTTPReplyHeaders::readLine(std::string_view line) {
  if (line.starts_with("HTTP/")) {
    fields_.clear();
    return true;
  }
  const auto colon = line.find(':');
  // The blank line that ends a header block has no colon and passes through here.
  if (colon == std::string_view::npos || colon == 0) return true;
  const auto name = trim(line.substr(0, colon));
  const auto value = trim(line.substr(colon + 1));
  if (!isValidHeaderValue(name) || !isValidHeaderValue(value)) return false;
  if (name.empty()) return true;
  fields_.emplace_back(std::string(name), std::string(value));
  return true;
}

}  // namespace foundation
