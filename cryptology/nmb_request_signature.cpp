#include "cryptology/nmb_request_signature.hpp"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>

#include "cryptology/bytes.hpp"
#include "cryptology/nmb_encryptor.hpp"
#include "platform/runtime/percent_encoding.hpp"
#include "platform/runtime/text.hpp"

namespace cryptology {
namespace {

constexpr std::string_view kSignatureKey = "_sig";
constexpr std::string_view kTimestampKey = "_ts";

bool isAsciiAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Length of a leading "scheme://", or 0. Only a scheme followed by "//" counts as a full URL:
// a plain path whose first segment holds ":" (say "a:b/c") stays a path.
std::size_t schemeAndSlashesLength(std::string_view text) {
  if (text.empty() || !isAsciiAlpha(text[0])) return 0;
  std::size_t i = 1;
  while (i < text.size() && (isAsciiAlpha(text[i]) || isAsciiDigit(text[i]) || text[i] == '+' ||
                             text[i] == '-' || text[i] == '.')) {
    ++i;
  }
  if (text.substr(i, 3) != "://") return 0;
  return i + 1;  // up to and without the "//"
}

// The authority of a URL reference: [userinfo@]host[:port]. Only the port can be malformed
// here, as every other character stands for itself.
bool isValidAuthority(std::string_view authority) {
  const std::size_t at = authority.rfind('@');
  std::string_view hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
  const std::size_t closing = hostPort.rfind(']');
  if (!hostPort.empty() && hostPort.front() == '[') {
    if (closing == std::string_view::npos) return false;
    hostPort = hostPort.substr(closing + 1);
    if (!hostPort.empty() && hostPort.front() != ':') return false;
  }
  const std::size_t colon = hostPort.rfind(':');
  if (colon == std::string_view::npos) return true;
  for (const char c : hostPort.substr(colon + 1)) {
    if (!isAsciiDigit(c)) return false;
  }
  return true;
}

// The path of the text read as a URL reference in which every character stands for itself:
// a full URL or a "//host/..." reference gives its path part, anything else is the path.
std::optional<std::string_view> urlPathOf(std::string_view text) {
  std::size_t authorityStart = 0;
  if (text.starts_with("//")) {
    authorityStart = 2;
  } else if (const std::size_t scheme = schemeAndSlashesLength(text); scheme != 0) {
    authorityStart = scheme + 2;
  } else {
    return text;
  }
  const std::size_t pathStart = text.find('/', authorityStart);
  const std::string_view authority =
      text.substr(authorityStart,
                  pathStart == std::string_view::npos ? text.size() : pathStart - authorityStart);
  if (!isValidAuthority(authority)) return std::nullopt;
  if (pathStart == std::string_view::npos) return std::string_view();
  return text.substr(pathStart);
}

// Decodes every "%XX" once; a malformed escape or bytes that are not UTF-8 give none.
std::optional<std::string> percentDecoded(std::string_view text) {
  auto out = runtime::percentDecoded(text);
  if (!out || !runtime::isValidUtf8(*out)) return std::nullopt;
  return out;
}

std::optional<std::string> tav_encodedPathFromPath(std::optional<std::string_view> path) {
  if (!path || path->empty() || !isValidUtf8(*path)) return std::nullopt;
  const auto urlPath = urlPathOf(*path);
  if (!urlPath || urlPath->empty()) return std::nullopt;
  std::string_view text = *urlPath;
  // Reading a URL's path drops one trailing "/" (but keeps a lone "/"); a second one goes
  // below, so "/a//" signs as "/a". A path without a leading "/" gets one, which encodes as
  // "%2F" in front of the rest.
  if (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
  const bool addSlash = text.front() != '/';
  if (text.back() == '/') text.remove_suffix(1);
  // Without an escape the decoded text is the text itself (already checked as UTF-8).
  std::optional<std::string> decoded;
  if (text.find('%') != std::string_view::npos) {
    decoded = percentDecoded(text);
    if (!decoded) return std::nullopt;
    text = *decoded;
  }
  // Every byte but ASCII letters, digits and "_-.~" as "%XX" with upper-case digits.
  std::string encoded = runtime::percentEncode(text, runtime::percent_sets::kUnreserved);
  if (addSlash) encoded.insert(0, "%2F");
  return encoded;
}

// As "%.16g" writes it, but independent of the C locale's decimal point.
std::string timestampText(double timestamp) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), timestamp,
                                    std::chars_format::general, 16);
  return std::string(buffer.data(), result.ptr);
}

std::optional<std::string> tav_signatureContentFromMethod(std::optional<std::string_view> method,
                                                          std::optional<std::string_view> path,
                                                          std::optional<std::string_view> token,
                                                          double timestamp) {
  const auto encodedPath = tav_encodedPathFromPath(path);
  if (!encodedPath || encodedPath->empty()) return std::nullopt;
  const std::string_view methodText = method.value_or("GET");
  const std::string stamp = timestampText(timestamp);
  std::string content;
  content.reserve(methodText.size() + encodedPath->size() + (token ? token->size() + 1 : 0) +
                  stamp.size() + 2);
  content += methodText;
  for (char& c : content) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  content += '&';
  content += *encodedPath;
  if (token) {
    content += '&';
    content += *token;
  }
  content += '&';
  content += stamp;
  return content;
}

// Looked up by view: the map's transparent comparison needs no key string.
void tav_removeSignatureFromParameters(Parameters& parameters) {
  if (auto it = parameters.find(kSignatureKey); it != parameters.end()) parameters.erase(it);
  if (auto it = parameters.find(kTimestampKey); it != parameters.end()) parameters.erase(it);
}

// The old entries are gone, so both keys go in as new nodes, each placed by a hint.
void tav_addSignatureToParameters(Parameters& parameters, std::string signature, double timestamp) {
  if (signature.empty()) return;
  parameters.emplace_hint(parameters.lower_bound(kSignatureKey), std::string(kSignatureKey),
                          ParameterValue(std::move(signature)));
  parameters.emplace_hint(parameters.lower_bound(kTimestampKey), std::string(kTimestampKey),
                          ParameterValue(timestamp));
}

}  // namespace

double systemSecondsSince1970() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(sinceEpoch).count();
}

std::optional<Parameters> NMBRequestSignature::createSignedParametersFromMethod(
    std::optional<std::string_view> method, std::optional<std::string_view> path,
    std::optional<std::string_view> accessToken, const std::optional<Parameters>& parameters,
    std::optional<std::string_view> appSecret, const SignatureClock& clock) {
  if (!appSecret || appSecret->empty()) return parameters;
  Parameters signedParameters = parameters ? *parameters : Parameters{};
  if (!path || path->empty()) return signedParameters;
  tav_removeSignatureFromParameters(signedParameters);
  const double now = clock ? clock() : systemSecondsSince1970();
  // A clock that gives no usable reading signs nothing rather than "nan" or "inf".
  if (!std::isfinite(now)) return signedParameters;
  const double timestamp = std::floor(now);
  const auto signature = createSignatureFromMethod(method, path, accessToken, appSecret, timestamp);
  if (signature) tav_addSignatureToParameters(signedParameters, std::move(*signature), timestamp);
  return signedParameters;
}

std::optional<std::string> NMBRequestSignature::createSignatureFromMethod(
    std::optional<std::string_view> method, std::optional<std::string_view> path,
    std::optional<std::string_view> accessToken, std::optional<std::string_view> appSecret,
    double timestamp) {
  if (!appSecret || appSecret->empty()) return std::nullopt;
  const auto content = tav_signatureContentFromMethod(method, path, accessToken, timestamp);
  if (!content || content->empty()) return std::nullopt;
  return NMBEncryptor::HMACSHA1ForText(*content, *appSecret);
}

}  // namespace cryptology
