// Arbitrary keys and values through the query/form encoder and the multipart encoder: the
// encoded text decodes back to what went in, and no part header gains a line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/body_parameters.hpp"
#include "platform/foundation/multipart_form_data_body_parameters.hpp"
#include "platform/foundation/url_encoded_serialization.hpp"
#include "platform/foundation/url_request.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"
#include "platform/runtime/text.hpp"

namespace {

using foundation::MultipartFormDataBodyParameters;
using foundation::URLEncodedSerialization;
using Pairs = std::vector<std::pair<std::string, std::string>>;

void check(bool condition) {
  if (!condition) __builtin_trap();
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool kept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/' || c == '?';
}

// Strict decoding of the encoder's output: only kept characters and upper-case %XX escapes.
std::string decodeEscaped(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      check(i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0);
      out.push_back(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
      i += 2;
    } else {
      check(kept(static_cast<unsigned char>(s[i])));
      out.push_back(s[i]);
    }
  }
  return out;
}

Pairs decodePairs(std::string_view text) {
  Pairs pairs;
  if (text.empty()) return pairs;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('&', start);
    const std::string_view item =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const std::size_t eq = item.find('=');
    check(eq != std::string_view::npos);
    pairs.emplace_back(decodeEscaped(item.substr(0, eq)), decodeEscaped(item.substr(eq + 1)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return pairs;
}

void fuzzQuery(const Pairs& pairs, FuzzedDataProvider& provider) {
  for (const auto& [key, value] : pairs)
    check(decodeEscaped(URLEncodedSerialization::escape(key)) == key);
  const std::string text = URLEncodedSerialization::string(pairs);
  check(decodePairs(text) == pairs);
  check(foundation::FormURLEncodedBodyParameters(pairs).buildEntity() == text);

  // An object's pairs: texts as they are, one pair per key in the object's order.
  runtime::Json object = runtime::Json::object();
  for (const auto& [key, value] : pairs) object[key] = value;
  Pairs expected;
  for (const auto& [key, value] : object.items())
    expected.emplace_back(key, value.get<std::string>());
  check(decodePairs(URLEncodedSerialization::stringWithObject(object)) == expected);

  // Any JSON value as a query value: written as text, decoded back the same.
  const std::string json = provider.ConsumeRandomLengthString(256);
  try {
    const runtime::Json value = runtime::json::decode(json);
    const runtime::Json wrapped = {{"v", value}};
    const Pairs decoded = decodePairs(URLEncodedSerialization::stringWithObject(wrapped));
    check(decoded.size() == 1 && decoded[0].second == URLEncodedSerialization::textOf(value));
  } catch (const runtime::FormatException&) {
  }
  try {
    (void)URLEncodedSerialization::stringWithObject(runtime::Json(json));
    check(false);
  } catch (const runtime::ArgumentError&) {
  }
}

// The entity as a receiver would split it: parts between boundary lines, each a header block
// and data. Checks the header block of every part against what went in.
void checkMultipart(const MultipartFormDataBodyParameters& body, const std::string& entity) {
  const std::string& boundary = body.boundary();
  check(boundary.size() == 16);
  check(body.contentType() == "multipart/form-data; boundary=" + boundary);
  check(foundation::isValidHeaderValue(body.contentType()));
  const std::string delimiter = "--" + boundary;
  const std::string close = delimiter + "--\r\n";
  check(entity.size() >= close.size() &&
        entity.compare(entity.size() - close.size(), close.size(), close) == 0);

  bool dataHoldsDelimiter = false;
  for (const auto& part : body.parts()) {
    dataHoldsDelimiter = dataHoldsDelimiter || part.data.find(delimiter) != std::string::npos;
  }

  std::size_t pos = 0;
  for (const auto& part : body.parts()) {
    check(entity.compare(pos, delimiter.size() + 2, delimiter + "\r\n") == 0);
    pos += delimiter.size() + 2;
    // Header lines never hold a CR or LF of their own, whatever the name or file name.
    const std::size_t headerEnd = entity.find("\r\n\r\n", pos);
    check(headerEnd != std::string::npos);
    const std::string_view headers(entity.data() + pos, headerEnd - pos);
    std::vector<std::string_view> lines;
    std::size_t lineStart = 0;
    while (true) {
      const std::size_t crlf = headers.find("\r\n", lineStart);
      lines.push_back(headers.substr(
          lineStart, crlf == std::string_view::npos ? std::string_view::npos : crlf - lineStart));
      if (crlf == std::string_view::npos) break;
      lineStart = crlf + 2;
    }
    check(lines.size() == (part.mimeType ? 2u : 1u));
    for (const auto line : lines) {
      check(line.find('\r') == std::string_view::npos && line.find('\n') == std::string_view::npos);
    }
    // Quotes of a name cannot end its parameter early: exactly the encoder's own quotes.
    const std::string_view disposition = lines[0];
    check(disposition.substr(0, 38) == "Content-Disposition: form-data; name=\"");
    std::size_t quotes = 0;
    for (const char c : disposition) quotes += c == '"';
    check(quotes == (part.fileName ? 4u : 2u));
    if (part.mimeType) check(lines[1] == "Content-Type: " + *part.mimeType);
    pos = headerEnd + 4;
    check(entity.compare(pos, part.data.size(), part.data) == 0);
    pos += part.data.size();
    check(entity.compare(pos, 2, "\r\n") == 0);
    pos += 2;
  }
  check(pos + close.size() == entity.size());

  // Unless a part's data holds the boundary itself, a receiver splitting on boundary lines finds
  // the parts: one line break and boundary ends each part, and nothing else in the entity.
  if (dataHoldsDelimiter) return;
  const std::string ending = "\r\n" + delimiter;
  std::size_t found = 0;
  for (std::size_t at = entity.find(ending); at != std::string::npos;
       at = entity.find(ending, at + 1)) {
    ++found;
  }
  check(found == body.parts().size());
}

void fuzzMultipart(FuzzedDataProvider& provider) {
  std::vector<MultipartFormDataBodyParameters::Part> parts;
  bool badType = false;
  const std::size_t count = provider.ConsumeIntegralInRange<std::size_t>(0, 6);
  for (std::size_t i = 0; i < count && provider.remaining_bytes() > 0; ++i) {
    std::string name = provider.ConsumeRandomLengthString(64);
    std::string value = provider.ConsumeRandomLengthString(256);
    if (provider.ConsumeBool()) {
      const bool utf8 = runtime::isValidUtf8(value);
      auto part = MultipartFormDataBodyParameters::Part::text(name, value);
      check(part.has_value() == utf8);
      if (part) {
        check(part->name == name && part->data == value && !part->fileName && !part->mimeType);
        parts.push_back(std::move(*part));
      }
    } else {
      std::string fileName = provider.ConsumeRandomLengthString(64);
      std::string mimeType = provider.ConsumeRandomLengthString(64);
      badType = badType || !foundation::isValidHeaderValue(mimeType);
      parts.push_back(MultipartFormDataBodyParameters::Part::file(
          std::move(name), std::move(value), std::move(fileName), std::move(mimeType)));
    }
  }
  const std::uint32_t seed = provider.ConsumeIntegral<std::uint32_t>();
  std::uint32_t state = seed;
  const MultipartFormDataBodyParameters body(parts, [&state] { return state++; });
  try {
    const std::string entity = body.buildEntity();
    check(!badType);
    checkMultipart(body, entity);
  } catch (const runtime::ArgumentError&) {
    check(badType);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  Pairs pairs;
  const std::size_t count = provider.ConsumeIntegralInRange<std::size_t>(0, 8);
  for (std::size_t i = 0; i < count; ++i) {
    std::string key = provider.ConsumeRandomLengthString(64);
    std::string value = provider.ConsumeRandomLengthString(128);
    pairs.emplace_back(std::move(key), std::move(value));
  }
  fuzzQuery(pairs, provider);
  fuzzMultipart(provider);
  return 0;
}
