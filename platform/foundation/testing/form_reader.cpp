/*
 * Two strict parsers that turn request text into plain pairs or parts and give up with none at the
 * first thing out of form, never returning a partial result. The query parser splits on the raw
 * separators and then decodes each half. The multipart parser takes the boundary from the content
 * type and steps through the body from delimiter to delimiter, using the small helpers for header
 * names and parameters.
 */
#include "platform/foundation/testing/form_reader.hpp"

#include "platform/runtime/percent_encoding.hpp"

namespace foundation::testing {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

// The value of `name="..."` (or name=token) among "; "-separated header parameters.
std::optional<std::string> headerParameter(std::string_view header, std::string_view name) {
  std::size_t start = 0;
  while (start < header.size()) {
    const auto end = std::min(header.find(';', start), header.size());
    const auto item = trimmed(header.substr(start, end - start));
    const auto eq = item.find('=');
    // Items without "=", such as the leading "multipart/form-data" or "form-data", are passed over
    // here.
    if (eq != std::string_view::npos && trimmed(item.substr(0, eq)) == name) {
      auto value = trimmed(item.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
      }
      return std::string(value);
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<FormPairs> parseQuery(std::string_view query, bool plusAsSpace) {
  FormPairs out;
  if (query.empty()) return out;
  std::size_t start = 0;
  // The bound includes the end so that a trailing "&" still yields a last, empty pair: for "a=1&"
  // start becomes 4, equal to the size, and the empty pair has no "=", so the result is none.
  while (start <= query.size()) {
    const auto end = std::min(query.find('&', start), query.size());
    const auto pair = query.substr(start, end - start);
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    // Decoding comes after splitting, so an escaped "%26" or "%3D" stays part of the text. Only
    // the first "=" separates: "a=b=c" gives "a" and "b=c".
    auto key = runtime::percentDecoded(pair.substr(0, eq), plusAsSpace);
    auto value = runtime::percentDecoded(pair.substr(eq + 1), plusAsSpace);
    if (!key || !value) return std::nullopt;
    out.emplace_back(std::move(*key), std::move(*value));
    start = end + 1;
  }
  return out;
}

std::optional<std::vector<FormPart>> parseMultipartFormData(std::string_view contentType,
                                                            std::string_view body) {
  if (!startsWithIgnoringCase(trimmed(contentType), "multipart/form-data")) return std::nullopt;
  const auto boundary = headerParameter(contentType, "boundary");
  if (!boundary || boundary->empty()) return std::nullopt;
  const std::string delimiter = "--" + *boundary;

  // The body must open with the delimiter itself; text before the first part is not accepted.
  if (body.substr(0, delimiter.size()) != delimiter) return std::nullopt;
  std::size_t at = delimiter.size();
  std::vector<FormPart> parts;
  // At the top of each round `at` stands just past a delimiter, where "--" ends the body and a
  // line break starts another part.
  for (;;) {
    if (body.substr(at, 2) == "--") return parts;  // the closing delimiter
    if (body.substr(at, 2) != "\r\n") return std::nullopt;
    at += 2;
    const auto headersEnd = body.find("\r\n\r\n", at);
    if (headersEnd == std::string_view::npos) return std::nullopt;
    FormPart part;
    bool named = false;
    for (std::size_t line = at; line < headersEnd;) {
      // The last header line ends at headersEnd, so the step of 2 below carries `line` past it and
      // ends the loop.
      const auto lineEnd = std::min(body.find("\r\n", line), headersEnd);
      const auto header = body.substr(line, lineEnd - line);
      const auto colon = header.find(':');
      if (colon == std::string_view::npos) return std::nullopt;
      const auto field = trimmed(header.substr(0, colon));
      const auto value = trimmed(header.substr(colon + 1));
      // The prefix test together with the exact length (19 here, 12 for the type) makes a
      // whole-name match that ignores case.
      if (startsWithIgnoringCase(field, "content-disposition") && field.size() == 19) {
        if (auto name = headerParameter(value, "name")) {
          part.name = std::move(*name);
          named = true;
        }
        part.fileName = headerParameter(value, "filename");
      } else if (startsWithIgnoringCase(field, "content-type") && field.size() == 12) {
        part.contentType = std::string(value);
      }
      line = lineEnd + 2;
    }
    // A part needs a name parameter, though it may be empty: name="" passes.
    if (!named) return std::nullopt;
    const auto dataStart = headersEnd + 4;
    // The line break before a delimiter belongs to the delimiter, not the data, so data ending in
    // its own line break keeps it. Empty data is found at once, with next equal to dataStart.
    const auto next = body.find("\r\n" + delimiter, dataStart);
    if (next == std::string_view::npos) return std::nullopt;
    part.data = std::string(body.substr(dataStart, next - dataStart));
    parts.push_back(std::move(part));
    at = next + 2 + delimiter.size();
  }
}

}  // namespace foundation::testing
