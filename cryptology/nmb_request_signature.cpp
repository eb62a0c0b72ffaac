#include "cryptology/nmb_request_signature.hpp"

#include <openssl/crypto.h>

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

// Appends the path's encoded form to out; false (out as it was) when it gives none.
bool tav_appendEncodedPath(std::string& out, std::optional<std::string_view> path) {
  if (!path || path->empty() || !isValidUtf8(*path)) return false;
  const auto urlPath = urlPathOf(*path);
  if (!urlPath || urlPath->empty()) return false;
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
    if (!decoded) return false;
    text = *decoded;
  }
  // Every byte but ASCII letters, digits and "_-.~" as "%XX" with upper-case digits.
  if (addSlash) runtime::appendPercentEscape(out, '/');
  for (const char c : text) {
    if (runtime::percent_sets::kUnreserved.contains(c))
      out += c;
    else
      runtime::appendPercentEscape(out, static_cast<unsigned char>(c));
  }
  return true;
}

// "METHOD&encoded path[&token]&timestamp" into content (cleared first); false when the path
// gives no encoded form. The timestamp as "%.16g" writes it, but independent of the C locale's
// decimal point.
bool tav_signatureContentFromMethod(std::string& content, std::optional<std::string_view> method,
                                    std::optional<std::string_view> path,
                                    std::optional<std::string_view> token, double timestamp) {
  content.clear();
  content += method.value_or("GET");
  for (char& c : content) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  content += '&';
  const std::size_t pathStart = content.size();
  if (!tav_appendEncodedPath(content, path) || content.size() == pathStart) return false;
  if (token) {
    content += '&';
    content += *token;
  }
  content += '&';
  std::array<char, 64> stamp{};
  const auto written = std::to_chars(stamp.data(), stamp.data() + stamp.size(), timestamp,
                                     std::chars_format::general, 16);
  content.append(stamp.data(), written.ptr);
  return true;
}

// This thread's buffer for the signed content: a request's content is built without an
// allocation of its own. Wiped after each use (it holds the access token).
std::string& threadContent() {
  thread_local std::string content;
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
  std::string& content = threadContent();
  std::optional<std::string> signature;
  if (tav_signatureContentFromMethod(content, method, path, accessToken, timestamp))
    signature = NMBEncryptor::HMACSHA1ForText(content, *appSecret);
  OPENSSL_cleanse(content.data(), content.size());
  content.clear();
  return signature;
}

}  // namespace cryptology
