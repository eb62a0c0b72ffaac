/*
 * Builds a multipart/form-data body from a list of parts. The boundary is drawn once at
 * construction and kept, so contentType() and buildEntity() agree on it however often they are
 * called. Names are escaped and content types checked on the way into a part's header, while part
 * data is copied as it is.
 */
#include "platform/foundation/multipart_form_data_body_parameters.hpp"

#include <cstdio>
#include <random>

#include "platform/foundation/url_request.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/text.hpp"

namespace foundation {
namespace {

// A name or file name inside the quoted header parameter: quotes and line breaks are escaped
// so a part cannot end its header early or add one.
std::string quotedParameter(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '"':
        out += "%22";
        break;
      case '\r':
        out += "%0D";
        break;
      case '\n':
        out += "%0A";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::uint32_t systemRandom() {
  // One device per thread, so concurrent callers share no generator state.
  static thread_local std::random_device device;
  return static_cast<std::uint32_t>(device());
}

}  // namespace

std::optional<MultipartFormDataBodyParameters::Part> MultipartFormDataBodyParameters::Part::text(
    std::string name, std::string value) {
  // Only text values are checked; file() takes any bytes.
  if (!runtime::isValidUtf8(value)) return std::nullopt;
  return Part{std::move(name), std::move(value), std::nullopt, std::nullopt};
}

MultipartFormDataBodyParameters::Part MultipartFormDataBodyParameters::Part::file(
    std::string name, std::string data, std::string fileName, std::string mimeType) {
  return Part{std::move(name), std::move(data), std::move(fileName), std::move(mimeType)};
}

MultipartFormDataBodyParameters::MultipartFormDataBodyParameters(std::vector<Part> parts,
                                                                 RandomSource random)
    : parts_(std::move(parts)), boundary_(randomBoundary(random)) {}

std::string MultipartFormDataBodyParameters::randomBoundary(const RandomSource& random) {
  const std::uint32_t a = random ? random() : systemRandom();
  const std::uint32_t b = random ? random() : systemRandom();
  // Sixteen hex digits and the closing NUL. The zero padding keeps the length fixed: 1 and 255
  // give "00000001000000ff".
  char text[17];
  std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(a), static_cast<unsigned>(b));
  return std::string(text, 16);
}

std::string MultipartFormDataBodyParameters::contentType() const {
  return "multipart/form-data; boundary=" + boundary_;
}

std::string MultipartFormDataBodyParameters::buildEntity() const {
  std::string out;
  // One allocation for the whole body: a large file part would otherwise be copied as the text
  // grows.
  std::size_t size = boundary_.size() + 8;
  for (const auto& part : parts_) {
    // The fixed text around a part takes at most 78 bytes, so 96 leaves 18 spare. Each escaped
    // character adds two more; past nine of them the string may have to grow again, which costs a
    // copy but does not change the result.
    size += boundary_.size() + part.name.size() + part.data.size() + 96 +
            (part.fileName ? part.fileName->size() : 0) +
            (part.mimeType ? part.mimeType->size() : 0);
  }
  out.reserve(size);
  for (const auto& part : parts_) {
    out += "--" + boundary_ + "\r\n";
    out += "Content-Disposition: form-data; name=\"" + quotedParameter(part.name) + "\"";
    if (part.fileName) out += "; filename=\"" + quotedParameter(*part.fileName) + "\"";
    out += "\r\n";
    if (part.mimeType) {
      // Written without escaping, so a value that does not fit a header is refused, and the whole
      // build ends with the exception.
      if (!isValidHeaderValue(*part.mimeType)) {
        throw runtime::ArgumentError("a part's content type cannot stand in a header");
      }
      out += "Content-Type: " + *part.mimeType + "\r\n";
    }
    out += "\r\n";
    out += part.data;
    out += "\r\n";
  }
  // The closing delimiter has two more dashes than the others; with no parts it is the entire
  // body.
  out += "--" + boundary_ + "--\r\n";
  return out;
}

}  // namespace foundation
