/*
 * Parses, builds, edits and resolves URIs, keeping each one as canonical text together with its
 * separate encoded components. Text input is first escaped so that Boost.URL's strict grammar
 * accepts it, then split, and each component is normalized. Parsing, the http and https factories,
 * replace and resolve all work on a Components value and finish in UriAccess::assemble, which
 * settles ports and paths and writes the text and the fields from the same data. Accessors decode
 * only when asked, and they split at delimiters before decoding, so an escaped delimiter stays
 * part of its segment, key or value.
 */
#include "platform/runtime/uri.hpp"

#include <algorithm>
#include <array>
#include <boost/url/authority_view.hpp>
#include <boost/url/ipv6_address.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>
#include <cctype>
#include <exception>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/hex.hpp"
#include "platform/runtime/percent_encoding.hpp"
#include "platform/runtime/text.hpp"

namespace runtime {

// Reads and writes the private fields; lives here so that the header stays free of helpers.
struct UriAccess {
  // The editable form of a URI: componentsOf fills it from a Uri and assemble turns it back into
  // one. Text fields hold encoded text, so whoever sets one must normalize or encode it first.
  struct Components {
    std::string scheme;  // lower case; "" for none
    bool hasAuthority = false;
    std::string userInfo;  // encoded; "" for none
    std::string host;      // encoded; an IPv6 address in brackets
    std::optional<std::uint16_t> port;
    std::string path;  // encoded
    // Absent and empty differ: an empty query is still written as a bare "?", while an absent one
    // writes nothing. The fragment works the same way with "#".
    std::optional<std::string> query;
    std::optional<std::string> fragment;
  };
  static Components componentsOf(const Uri& uri);
  static Uri assemble(Components c);
};

namespace {

using Components = UriAccess::Components;
namespace urls = boost::urls;

// ---------------------------------------------------------------------------------------------
// Character sets

using CharSet = PercentEncodeSet;
namespace sets = percent_sets;

constexpr CharSet kUnreserved = sets::kUnreserved;
constexpr CharSet kRegName = sets::kRegName;
constexpr CharSet kUserInfo = sets::kUserInfo;
constexpr CharSet kPathChar = sets::kPathChar;
// Used for a whole path, whose slashes separate segments; joinSegments encodes each single segment
// with kPathChar instead.
constexpr CharSet kPathOrSlash = sets::kPath;
constexpr CharSet kQuery = sets::kQuery;
constexpr CharSet kComponent = CharSet::alphanumericAnd("-_.!~*'()");
// Keeps delimiters such as "/", "?" and "#", which kComponent leaves out, so that a whole URI
// keeps its structure. "%" is in neither set.
constexpr CharSet kFull = CharSet::alphanumericAnd("!#$&'()*+,-./:;=?@_~");
// Everything that may stand literally somewhere in a URI reference (besides "%").
constexpr CharSet kAnywhere = sets::kQuery + "#[]";

// Lower-cases letters but not the hex digits of escapes, which stay upper case.
std::string lowerOutsideEscapes(std::string text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // Together with the loop's own step this passes the "%" and both hex digits. Callers
      // normalize first, so each "%" here starts a complete escape.
      i += 2;
    } else if (text[i] >= 'A' && text[i] <= 'Z') {
      text[i] = static_cast<char>(text[i] - 'A' + 'a');
    }
  }
  return text;
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Makes already-encoded text canonical: characters in `allowed` stay, escapes of unreserved
// characters are decoded, other escapes get upper-case hex digits, and everything else (a "%"
// that starts no escape too) is encoded.
std::string normalizeWith(std::string_view text, const CharSet& allowed) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && isPercentEscapeAt(text, i)) {
      // "%41" gives 4 * 16 + 1 = 65, the letter "A", which is unreserved and so is decoded.
      const auto byte =
          static_cast<unsigned char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
      // "%2E" stays: decoded it could turn a literal segment into a "." or ".." that moves up.
      if (kUnreserved.contains(static_cast<char>(byte)) && byte != '.') {
        out += static_cast<char>(byte);
      } else {
        // Writing the escape anew gives "%2f" and "%2F" the same spelling, so equal components
        // compare equal as text.
        appendPercentEscape(out, byte);
      }
      i += 2;
    } else if (c != '%' && allowed.contains(c)) {
      out += c;
    } else {
      // A stray "%" lands here and becomes "%25"; a non-ASCII character is escaped byte by byte.
      appendPercentEscape(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

// Decoding inside accessors: never throws; a stray "%" stays, bytes that are not UTF-8 read as
// U+FFFD.
std::string decodeLenient(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Escapes are tested on the raw text, so with plusIsSpace a "%2B" still yields a real "+" and
    // only a literal "+" becomes a space.
    if (c == '%' && isPercentEscapeAt(text, i)) {
      out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
      i += 2;
    } else if (plusIsSpace && c == '+') {
      out += ' ';
    } else {
      out += c;
    }
  }
  // Repair has to wait for the whole text, because the bytes of one character may come from
  // several escapes, as in "%C3%A9".
  return toValidUtf8(out);
}

// Decodes for callers that want faults reported: a malformed escape throws ArgumentError, while
// well-formed escapes whose bytes are not UTF-8 throw FormatException.
std::string decodeStrict(std::string_view text, bool plusIsSpace) {
  std::string out;
  switch (percentDecode(text, out, plusIsSpace)) {
    case PercentDecodeFault::truncated:
      throw ArgumentError("Truncated URI");
    case PercentDecodeFault::notHex:
      throw ArgumentError("Invalid URL encoding");
    case PercentDecodeFault::none:
      break;
  }
  if (!isValidUtf8(out)) throw FormatException("Invalid UTF-8 byte");
  return out;
}

// ---------------------------------------------------------------------------------------------
// Components

std::optional<std::uint16_t> defaultPort(std::string_view scheme) {
  // assemble drops a port equal to this one and Uri::port() supplies it again, so both must go by
  // the same table.
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return std::nullopt;
}

std::string makeScheme(std::string_view scheme) {
  // An empty scheme is accepted and means none, which lets replace remove the scheme.
  if (scheme.empty()) return {};
  const char first = scheme.front();
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) {
    throw FormatException("Scheme not starting with alphabetic character");
  }
  for (const char c : scheme) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '+' || c == '-' || c == '.';
    if (!ok) throw FormatException("Illegal scheme character");
  }
  return lowerAscii(scheme);
}

std::string makeIpv6Host(std::string_view address) {
  // Takes the address without brackets. The result gets them back, since assemble recognizes an IP
  // literal by its leading "[".
  if (!urls::parse_ipv6_address(address)) throw FormatException("Invalid IPv6 host entry");
  return "[" + lowerAscii(address) + "]";
}

std::string makeHost(std::string_view host) {
  if (host.empty()) return {};
  if (host.front() == '[') {
    if (host.size() < 2 || host.back() != ']')
      throw FormatException("Missing end `]` to match `[` in host");
    return makeIpv6Host(host.substr(1, host.size() - 2));
  }
  // The port is a part of its own, so a colon here can only mean an IPv6 address written without
  // brackets; "h:80" is therefore rejected as a bad address.
  if (host.find(':') != std::string_view::npos) return makeIpv6Host(host);
  // These characters would move the component boundaries once the host is written into the URI's
  // text.
  if (host.find_first_of("/?#@[]") != std::string_view::npos) {
    throw FormatException("Invalid character in host");
  }
  // Normalizing comes first for two reasons: it completes or encodes each "%", which the
  // lower-casing step relies on, and it decodes letters that then need lower case, as "%41"
  // becomes "A" and then "a".
  return lowerOutsideEscapes(normalizeWith(host, kRegName));
}

std::uint16_t makePort(int port) {
  // The range is checked on the int, before the narrowing cast could wrap a value such as 65536 to
  // 0.
  if (port < 0 || port > 65535) throw ArgumentError("Invalid port " + std::to_string(port));
  return static_cast<std::uint16_t>(port);
}

// Port text from a parsed authority: digits only (the grammar saw to that); "" is no port.
std::optional<std::uint16_t> portFromText(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  unsigned long value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') throw FormatException("Invalid port");
    value = value * 10 + static_cast<unsigned long>(c - '0');
    // Checking after each digit keeps value at no more than 65535 * 10 + 9 before the throw, so a
    // long run of digits cannot overflow. Leading zeros are harmless: "0080" reads as 80.
    if (value > 65535) throw FormatException("Invalid port");
  }
  return static_cast<std::uint16_t>(value);
}

// RFC 3986 section 5.2.4, on an encoded path whose dot escapes are already decoded.
std::string removeDotSegments(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  const auto popSegment = [&out] {
    const std::size_t slash = out.rfind('/');
    // Removes the last segment with its leading slash. With nothing left to remove, out stays
    // empty, so "/../a" becomes "/a" and does not climb above the root.
    out.erase(slash == std::string::npos ? 0 : slash);
  };
  std::size_t i = 0;
  while (i < in.size()) {
    const std::string_view rest = in.substr(i);
    if (rest.starts_with("../")) {
      i += 3;
    } else if (rest.starts_with("./")) {
      i += 2;
    } else if (rest.starts_with("/./")) {
      // Skips only "/.", leaving the second slash to open the next segment.
      i += 2;
    } else if (rest == "/.") {
      out += '/';
      i = in.size();
    } else if (rest.starts_with("/../")) {
      // For "/a/b/../c", out holds "/a/b" at this point; popping leaves "/a", and the skip of 3
      // leaves "/c" to be read next, giving "/a/c".
      popSegment();
      i += 3;
    } else if (rest == "/..") {
      popSegment();
      // A path that ends in ".." names a directory, so it keeps a closing slash: "/a/b/.." becomes
      // "/a/".
      out += '/';
      i = in.size();
    } else if (rest == "." || rest == "..") {
      i = in.size();
    } else {
      // Copies one segment along with its leading slash, if it has one. Starting the search past
      // that slash makes each pass advance and keeps empty segments, as in "a//b".
      std::size_t next = in.find('/', rest.front() == '/' ? i + 1 : i);
      if (next == std::string_view::npos) next = in.size();
      out.append(in.substr(i, next - i));
      i = next;
    }
  }
  return out;
}

std::string joinQuery(const QueryList& parameters) {
  std::string query;
  for (const auto& [key, value] : parameters) {
    // Testing for emptiness is enough to find the first pair, since even an empty key and value
    // write "=".
    if (!query.empty()) query += '&';
    query += percentEncode(key, kUnreserved, true);
    query += '=';
    query += percentEncode(value, kUnreserved, true);
  }
  return query;
}

// Slashes go only between segments: {"a", ""} gives "a/", {"", "a"} gives "/a", and an empty list
// gives "". A leading slash behind an authority is left to replace and assemble.
std::string joinSegments(const std::vector<std::string>& segments) {
  std::string path;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    if (k > 0) path += '/';
    // A segment "." or ".." is a name here, not a step up the path: keep it escaped.
    if (segments[k] == ".") {
      path += "%2E";
    } else if (segments[k] == "..") {
      path += "%2E%2E";
    } else {
      path += percentEncode(segments[k], kPathChar);
    }
  }
  return path;
}

// Percent-encodes what a URI cannot hold where the reading is still clear, so that the strict
// grammar can then decide the structure. Brackets stay only inside the authority (IP literals).
std::string escapeForParse(std::string_view text) {
  std::size_t authorityBegin = std::string_view::npos;
  std::size_t authorityEnd = std::string_view::npos;
  std::size_t pos = 0;
  if (!text.empty() && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'))) {
    std::size_t k = 1;
    // The cast is needed because isalnum is undefined for negative values, which bytes of
    // non-ASCII characters can have where char is signed.
    while (k < text.size() && (std::isalnum(static_cast<unsigned char>(text[k])) ||
                               text[k] == '+' || text[k] == '-' || text[k] == '.')) {
      ++k;
    }
    if (k < text.size() && text[k] == ':') pos = k + 1;
  }
  if (text.substr(pos).starts_with("//")) {
    authorityBegin = pos + 2;
    authorityEnd = text.find_first_of("/?#", authorityBegin);
    if (authorityEnd == std::string_view::npos) authorityEnd = text.size();
  }
  std::string out;
  out.reserve(text.size());
  bool inFragment = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool inAuthority =
        authorityBegin != std::string_view::npos && i >= authorityBegin && i < authorityEnd;
    if (c == '%') {
      if (isPercentEscapeAt(text, i)) {
        // A complete escape is copied whole; escaping its "%" would encode the text twice.
        out.append(text.substr(i, 3));
        i += 2;
      } else {
        out += "%25";
      }
    } else if ((c == '[' || c == ']') && !inAuthority) {
      appendPercentEscape(out, static_cast<unsigned char>(c));
    } else if (c == '#') {
      // Only the first "#" opens the fragment. The grammar allows no second one, so later ones are
      // escaped as fragment text.
      if (inFragment) {
        out += "%23";
      } else {
        out += c;
        inFragment = true;
      }
    } else if (kAnywhere.contains(c)) {
      out += c;
    } else {
      appendPercentEscape(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

// A reason for text that escaped cleanly but still does not parse. The text itself stays out
// of the message: URIs carry tokens often enough.
std::string parseFailure(std::string_view escaped) {
  const std::size_t colon = escaped.find(':');
  const std::size_t delimiter = escaped.find_first_of("/?#");
  // A colon ends a scheme only when it comes before any "/", "?" or "#"; in "a/b:c" it is part of
  // the path.
  if (colon != std::string_view::npos &&
      (delimiter == std::string_view::npos || colon < delimiter)) {
    try {
      makeScheme(escaped.substr(0, colon));
    } catch (const FormatException&) {
      return colon == 0
                 ? "Invalid URI: empty scheme"
                 : "Invalid URI: bad scheme, or \":\" in the first segment of a relative path";
    }
  }
  std::size_t pos =
      colon != std::string_view::npos && (delimiter == std::string_view::npos || colon < delimiter)
          ? colon + 1
          : 0;
  if (escaped.substr(pos).starts_with("//")) {
    pos += 2;
    std::size_t end = escaped.find_first_of("/?#", pos);
    if (end == std::string_view::npos) end = escaped.size();
    const std::string_view authority = escaped.substr(pos, end - pos);
    const std::size_t at = authority.rfind('@');
    const std::string_view hostPort =
        at == std::string_view::npos ? authority : authority.substr(at + 1);
    // The bracket check comes before the port check because an IP literal has colons of its own.
    if (!hostPort.empty() && hostPort.front() == '[') return "Invalid URI: bad IP literal";
    if (const std::size_t portColon = hostPort.rfind(':'); portColon != std::string_view::npos) {
      const std::string_view digits = hostPort.substr(portColon + 1);
      if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return "Invalid port";
      }
    }
    return "Invalid URI: bad authority";
  }
  return "Invalid URI";
}

std::string hostOf(const urls::authority_view& view) {
  const auto type = view.host_type();
  const std::string encoded(view.encoded_host());
  // IP literals skip normalizeWith, which is meant for registered names and could escape their
  // brackets and colons.
  if (type == urls::host_type::ipv6 || type == urls::host_type::ipvfuture)
    return lowerAscii(encoded);
  return lowerOutsideEscapes(normalizeWith(encoded, kRegName));
}

// Copies every component into strings of its own, so the result outlives the view and the buffer
// behind it.
Components componentsOfView(const urls::url_view& view) {
  Components c;
  if (view.has_scheme()) c.scheme = lowerAscii(view.scheme());
  c.hasAuthority = view.has_authority();
  if (c.hasAuthority) {
    const urls::authority_view authority = view.authority();
    c.userInfo = normalizeWith(authority.encoded_userinfo(), kUserInfo);
    c.host = hostOf(authority);
    if (authority.has_port()) c.port = portFromText(authority.port());
  }
  c.path = normalizeWith(view.encoded_path(), kPathOrSlash);
  if (view.has_query()) c.query = normalizeWith(view.encoded_query(), kQuery);
  if (view.has_fragment()) c.fragment = normalizeWith(view.encoded_fragment(), kQuery);
  return c;
}

Uri parseOrThrow(std::string_view text) {
  // The parsed view points into this string, which must therefore live until componentsOfView has
  // copied the parts.
  const std::string escaped = escapeForParse(text);
  const auto view = urls::parse_uri_reference(escaped);
  if (!view) throw FormatException(parseFailure(escaped));
  // The grammar requires an authority to be followed by "/" or nothing; check it, since the
  // parser has been seen to split "x:8a/" into port "8" and path "a/".
  if (view->has_authority() && !view->encoded_path().empty() &&
      !view->encoded_path().starts_with('/')) {
    throw FormatException(parseFailure(escaped));
  }
  return UriAccess::assemble(componentsOfView(*view));
}

// The authority is encoded text and goes through the parser; the path is plain text, so a "?" or
// "%" in it is path data and gets escaped. A null queryParameters means no query, while an empty
// list gives a bare "?".
Uri httpUri(std::string_view scheme, std::string_view authority, std::string_view unencodedPath,
            const QueryList* queryParameters) {
  Components c;
  c.scheme = std::string(scheme);
  c.hasAuthority = true;
  // The "//" prefix makes escapeForParse see an authority and keep the brackets of an IP literal.
  const std::string escaped = escapeForParse("//" + std::string(authority));
  // The search starts behind the prefix. A delimiter found there would end the authority and begin
  // another component.
  if (escaped.find_first_of("/?#", 2) != std::string::npos)
    throw FormatException("Invalid authority");
  const auto view = urls::parse_authority(std::string_view(escaped).substr(2));
  if (!view) throw FormatException(parseFailure(escaped));
  c.userInfo = normalizeWith(view->encoded_userinfo(), kUserInfo);
  c.host = hostOf(*view);
  if (view->has_port()) c.port = portFromText(view->port());
  std::vector<std::string> segments;
  std::size_t begin = 0;
  while (true) {
    const std::size_t slash = unencodedPath.find('/', begin);
    // Without a further slash, npos serves as the count and takes the rest. "/a/b" splits into "",
    // "a" and "b", which joinSegments turns back into "/a/b".
    segments.emplace_back(
        unencodedPath.substr(begin, slash == std::string_view::npos ? slash : slash - begin));
    if (slash == std::string_view::npos) break;
    begin = slash + 1;
  }
  c.path = joinSegments(segments);
  if (queryParameters != nullptr) c.query = joinQuery(*queryParameters);
  return UriAccess::assemble(std::move(c));
}

}  // namespace

// -----------------------------------------------------------------------------------------------
// UriAccess

UriAccess::Components UriAccess::componentsOf(const Uri& uri) {
  Components c;
  c.scheme = uri.scheme_;
  c.hasAuthority = uri.hasAuthority_;
  c.userInfo = uri.userInfo_;
  // assemble tells an IP literal by its brackets, so they go back on here.
  c.host = uri.hasIpv6Host_ ? "[" + uri.host_ + "]" : uri.host_;
  c.port = uri.port_;
  c.path = uri.path_;
  if (uri.hasQuery_) c.query = uri.query_;
  if (uri.hasFragment_) c.fragment = uri.fragment_;
  return c;
}

// Takes encoded components and produces the finished Uri. The order matters: the port and path are
// settled before the text is written, and the text is written before the components are moved into
// the fields.
Uri UriAccess::assemble(Components c) {
  if (c.port && c.port == defaultPort(c.scheme)) c.port.reset();
  // The slash has to be there before dot segments are removed. A relative path without an
  // authority keeps its dots, as "../a" only gets its meaning once it is resolved against a base.
  if (c.hasAuthority && !c.path.empty() && c.path.front() != '/') c.path.insert(0, 1, '/');
  if (c.hasAuthority || (!c.path.empty() && c.path.front() == '/'))
    c.path = removeDotSegments(c.path);

  // Keep the reading unambiguous: without an authority a path starting "//" would read as one,
  // and without a scheme a ":" in the first segment would read as a scheme.
  if (!c.hasAuthority && c.path.starts_with("//")) c.path.insert(0, "/.");
  if (c.scheme.empty() && !c.hasAuthority) {
    const std::size_t firstEnd = std::min(c.path.find('/'), c.path.size());
    // Runs backwards because each replacement lengthens the path by two; the positions still to
    // visit do not shift. "a:b/c:d" becomes "a%3Ab/c:d".
    for (std::size_t k = firstEnd; k-- > 0;) {
      if (c.path[k] == ':') c.path.replace(k, 1, "%3A");
    }
  }

  std::string text;
  if (!c.scheme.empty()) text += c.scheme + ":";
  if (c.hasAuthority) {
    text += "//";
    if (!c.userInfo.empty()) text += c.userInfo + "@";
    text += c.host;
    if (c.port) text += ":" + std::to_string(*c.port);
  }
  text += c.path;
  if (c.query) text += "?" + *c.query;
  if (c.fragment) text += "#" + *c.fragment;

  Uri uri;
  uri.text_ = std::move(text);
  uri.scheme_ = std::move(c.scheme);
  uri.hasAuthority_ = c.hasAuthority;
  if (c.hasAuthority) {
    uri.userInfo_ = std::move(c.userInfo);
    // The host is stored without brackets, and this flag tells authority() and componentsOf to put
    // them back.
    uri.hasIpv6Host_ = !c.host.empty() && c.host.front() == '[';
    uri.host_ = uri.hasIpv6Host_ ? c.host.substr(1, c.host.size() - 2) : std::move(c.host);
    uri.port_ = c.port;
  }
  uri.path_ = std::move(c.path);
  uri.hasQuery_ = c.query.has_value();
  if (c.query) uri.query_ = std::move(*c.query);
  uri.hasFragment_ = c.fragment.has_value();
  if (c.fragment) uri.fragment_ = std::move(*c.fragment);
  return uri;
}

// -----------------------------------------------------------------------------------------------
// QueryParameters

QueryParameters::QueryParameters(std::initializer_list<std::pair<std::string, std::string>> pairs) {
  for (const auto& pair : pairs) set(pair.first, pair.second);
}

QueryParameters::QueryParameters(const QueryList& pairs) {
  for (const auto& pair : pairs) set(pair.first, pair.second);
}

// The pointer refers to the stored entry, so it must not be kept across a call that changes the
// parameters.
const std::string* QueryParameters::find(std::string_view key) const {
  for (const auto& [k, v] : entries_) {
    if (k == key) return &v;
  }
  return nullptr;
}

std::optional<std::string> QueryParameters::value(std::string_view key) const {
  const std::string* found = find(key);
  if (found == nullptr) return std::nullopt;
  return *found;
}

void QueryParameters::set(std::string key, std::string value) {
  for (auto& [k, v] : entries_) {
    if (k == key) {
      // A repeated key keeps its first position and takes the latest value: a=1, b=2, a=3 ends as
      // a=3, b=2.
      v = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

bool QueryParameters::remove(std::string_view key) {
  const auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
  if (it == entries_.end()) return false;
  // Erasing one entry suffices because set does not add a key twice; the others keep their order.
  entries_.erase(it);
  return true;
}

std::vector<std::string> QueryParameters::keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& entry : entries_) keys.push_back(entry.first);
  return keys;
}

// -----------------------------------------------------------------------------------------------
// Uri

Uri Uri::parse(std::string_view text) { return parseOrThrow(text); }

std::optional<Uri> Uri::tryParse(std::string_view text) {
  try {
    return parseOrThrow(text);
  } catch (const FormatException&) {
    return std::nullopt;
  }
}

// Starting from an empty Uri gives new URIs the same checks and normalization as edited ones.
Uri Uri::fromParts(const UriParts& parts) { return Uri().replace(parts); }

Uri Uri::http(std::string_view authority, std::string_view unencodedPath) {
  return httpUri("http", authority, unencodedPath, nullptr);
}

Uri Uri::http(std::string_view authority, std::string_view unencodedPath,
              const QueryList& queryParameters) {
  return httpUri("http", authority, unencodedPath, &queryParameters);
}

Uri Uri::https(std::string_view authority, std::string_view unencodedPath) {
  return httpUri("https", authority, unencodedPath, nullptr);
}

Uri Uri::https(std::string_view authority, std::string_view unencodedPath,
               const QueryList& queryParameters) {
  return httpUri("https", authority, unencodedPath, &queryParameters);
}

std::string Uri::encodeComponent(std::string_view component) {
  return percentEncode(component, kComponent);
}

std::string Uri::encodeQueryComponent(std::string_view component) {
  // Uses the same set and flag as joinQuery, so keys and values encoded by hand match those built
  // from a list.
  return percentEncode(component, kUnreserved, true);
}

std::string Uri::encodeFull(std::string_view uri) { return percentEncode(uri, kFull); }

std::string Uri::decodeComponent(std::string_view encoded) { return decodeStrict(encoded, false); }

std::string Uri::decodeQueryComponent(std::string_view encoded) {
  return decodeStrict(encoded, true);
}

std::string Uri::authority() const {
  if (!hasAuthority_) return {};
  std::string text;
  if (!userInfo_.empty()) text += userInfo_ + "@";
  text += hasIpv6Host_ ? "[" + host_ + "]" : host_;
  if (port_) text += ":" + std::to_string(*port_);
  return text;
}

int Uri::port() const {
  if (port_) return *port_;
  // Gives 0 when no port is set and the scheme has no default here.
  return defaultPort(scheme_).value_or(0);
}

std::vector<std::string> Uri::pathSegments() const {
  // Both "" and "/" give an empty list, while a trailing slash gives an empty last segment.
  // "/a%2Fb/" yields "a/b" and "", since the split comes before the decoding.
  std::string_view path = path_;
  if (path.starts_with('/')) path.remove_prefix(1);
  std::vector<std::string> segments;
  if (path.empty()) return segments;
  std::size_t begin = 0;
  while (true) {
    const std::size_t slash = path.find('/', begin);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    segments.push_back(decodeLenient(path.substr(begin, end - begin), false));
    if (slash == std::string_view::npos) break;
    begin = slash + 1;
  }
  return segments;
}

namespace {

template <typename OnPair>
void forEachQueryPair(std::string_view query, OnPair onPair) {
  std::size_t begin = 0;
  // The bound includes query.size() so that the text after a final "&" is visited too; empty
  // pieces are skipped, so "a=1&&b" gives (a, "1") and (b, ""). After the last piece, begin is
  // size + 1 and the loop ends.
  while (begin <= query.size()) {
    std::size_t end = query.find('&', begin);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view pair = query.substr(begin, end - begin);
    if (!pair.empty()) {
      // Only the first "=" separates, so "a=b=c" has the key "a" and the value "b=c".
      const std::size_t equals = pair.find('=');
      if (equals == std::string_view::npos) {
        onPair(decodeLenient(pair, true), std::string());
      } else {
        onPair(decodeLenient(pair.substr(0, equals), true),
               decodeLenient(pair.substr(equals + 1), true));
      }
    }
    begin = end + 1;
  }
}

}  // namespace

QueryParameters Uri::queryParameters() const {
  QueryList pairs;
  forEachQueryPair(query_, [&](std::string key, std::string value) {
    pairs.emplace_back(std::move(key), std::move(value));
  });
  // The constructor goes through set, so the last value of a repeated key wins; queryParametersAll
  // keeps them all.
  return QueryParameters(pairs);
}

QueryParametersAll Uri::queryParametersAll() const {
  QueryParametersAll all;
  forEachQueryPair(query_, [&](std::string key, std::string value) {
    for (auto& [k, values] : all) {
      if (k == key) {
        values.push_back(std::move(value));
        // Leaves only the callback, so the walk goes on with the next pair.
        return;
      }
    }
    all.emplace_back(std::move(key), std::vector<std::string>{std::move(value)});
  });
  return all;
}

Uri Uri::replace(const UriParts& parts) const {
  if (parts.path && parts.pathSegments) throw ArgumentError("Both path and pathSegments specified");
  if (parts.query && parts.queryParameters)
    throw ArgumentError("Both query and queryParameters specified");
  // Parts that are not given keep their present value. The scheme and authority parts are applied
  // before the path, because the handling of pathSegments depends on hasAuthority.
  Components c = UriAccess::componentsOf(*this);
  if (parts.scheme) c.scheme = makeScheme(*parts.scheme);
  if (parts.userInfo) {
    c.userInfo = normalizeWith(*parts.userInfo, kUserInfo);
    // Giving a user name, a host or a port is enough to create an authority.
    c.hasAuthority = true;
  }
  if (parts.host) {
    c.host = makeHost(*parts.host);
    c.hasAuthority = true;
  }
  if (parts.port) {
    c.port = makePort(*parts.port);
    c.hasAuthority = true;
  }
  // A file URI always has an authority, if only an empty one ("file:///a").
  if (c.scheme == "file") c.hasAuthority = true;
  if (parts.path) c.path = normalizeWith(*parts.path, kPathOrSlash);
  if (parts.pathSegments) {
    // Behind an authority, {"", "a"} joins to "/a" and becomes "//a" below, which pathSegments()
    // reads back as the same two segments.
    c.path = joinSegments(*parts.pathSegments);
    // Behind an authority the path starts with "/"; adding it always keeps an empty first segment.
    if (c.hasAuthority && !parts.pathSegments->empty()) c.path.insert(0, 1, '/');
  }
  if (parts.query) c.query = normalizeWith(*parts.query, kQuery);
  if (parts.queryParameters) c.query = joinQuery(*parts.queryParameters);
  if (parts.fragment) c.fragment = normalizeWith(*parts.fragment, kQuery);
  return UriAccess::assemble(std::move(c));
}

Uri Uri::removeFragment() const {
  Components c = UriAccess::componentsOf(*this);
  c.fragment.reset();
  return UriAccess::assemble(std::move(c));
}

Uri Uri::resolve(std::string_view reference) const { return resolveUri(parse(reference)); }

// Follows the reference resolution of RFC 3986: each component comes from the reference as soon as
// it defines one, and from the base before that. Dot segments in the merged path are left for
// assemble to remove.
Uri Uri::resolveUri(const Uri& reference) const {
  const Components base = UriAccess::componentsOf(*this);
  const Components ref = UriAccess::componentsOf(reference);
  Components target;
  // A reference with a scheme is taken as absolute, even when the scheme equals the base's.
  if (!ref.scheme.empty()) {
    target = ref;
  } else {
    if (ref.hasAuthority) {
      target = ref;
    } else {
      if (ref.path.empty()) {
        target.path = base.path;
        // Only a reference with an empty path can inherit the base's query; "?x" replaces it and
        // "#f" keeps it.
        target.query = ref.query ? ref.query : base.query;
      } else {
        if (ref.path.front() == '/') {
          target.path = ref.path;
        } else if (base.hasAuthority && base.path.empty()) {
          target.path = "/" + ref.path;
        } else {
          // Drops what follows the base's last slash. For the base path "/a/b" and the reference
          // "../c" this gives "/a/../c", which assemble reduces to "/c".
          const std::size_t slash = base.path.rfind('/');
          target.path =
              (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) +
              ref.path;
        }
        target.query = ref.query;
      }
      target.hasAuthority = base.hasAuthority;
      target.userInfo = base.userInfo;
      target.host = base.host;
      target.port = base.port;
    }
    // Must come after target = ref, which would overwrite it. With the scheme known, assemble can
    // also drop a default port that a reference like "//h:80" still carried.
    target.scheme = base.scheme;
  }
  // The base's fragment is not inherited, not even for an empty reference.
  target.fragment = ref.fragment;
  return UriAccess::assemble(std::move(target));
}

}  // namespace runtime
