#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runtime {

// Query pairs in order, repeated keys allowed: what a builder writes.
using QueryList = std::vector<std::pair<std::string, std::string>>;

// Decoded query parameters: keys unique, in order of first appearance; a repeated key takes its
// last value, as the runtime's own query maps do.
class QueryParameters {
 public:
  QueryParameters() = default;
  // A later pair with a key already present replaces its value, keeping its place.
  QueryParameters(std::initializer_list<std::pair<std::string, std::string>> pairs);
  explicit QueryParameters(const QueryList& pairs);

  // The value of `key`, or nullptr. The pointer lives as long as this object is not changed.
  const std::string* find(std::string_view key) const;
  std::optional<std::string> value(std::string_view key) const;
  bool containsKey(std::string_view key) const { return find(key) != nullptr; }
  // Replaces the value of an existing key in place, or appends the pair.
  void set(std::string key, std::string value);
  // Removes the key; true when it was there.
  bool remove(std::string_view key);

  std::vector<std::string> keys() const;
  const QueryList& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  QueryList::const_iterator begin() const { return entries_.begin(); }
  QueryList::const_iterator end() const { return entries_.end(); }

  friend bool operator==(const QueryParameters&, const QueryParameters&) = default;

 private:
  QueryList entries_;
};

// Every value of each key, keys in order of first appearance.
using QueryParametersAll = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Components for Uri::fromParts and Uri::replace. For fromParts an absent field is no such
// component; for replace it keeps the current one. Texts are taken as follows:
// - scheme: letters, digits, "+", "-", "."; starts with a letter; lower-cased.
// - userInfo, path, query, fragment: already-encoded text. Valid %XX escapes stay; every
//   character that cannot stand there literally (space, non-ASCII, "?" or "#" in a path, ...)
//   and every "%" that starts no valid escape is percent-encoded.
// - host: a name (lower-cased, encoded like the above; "/", "?", "#", "@", "[" and "]" are
//   refused) or an IPv6 address, with or without brackets.
// - pathSegments: plain texts, each encoded completely into one segment ("a/b?c" -> "a%2Fb%3Fc");
//   a segment "." or ".." stays a name ("%2E", "%2E%2E") and never moves up the path.
// - queryParameters: plain keys and values, each encoded with encodeQueryComponent.
// path and pathSegments exclude each other, and so do query and queryParameters (ArgumentError).
struct UriParts {
  std::optional<std::string> scheme{};
  std::optional<std::string> userInfo{};
  std::optional<std::string> host{};
  std::optional<int> port{};
  std::optional<std::string> path{};
  std::optional<std::vector<std::string>> pathSegments{};
  std::optional<std::string> query{};
  std::optional<QueryList> queryParameters{};
  std::optional<std::string> fragment{};
};

// An RFC 3986 URI reference, immutable, normalised at creation: scheme and host lower-cased,
// escapes of unreserved characters other than "." decoded and the hex digits of the rest
// upper-cased, "." and ".." segments removed from a path that has an authority or starts with
// "/", and a port equal to the scheme's default (http 80, https 443) dropped.
//
// Encoded accessors (userInfo, host, path, query, fragment) give the text as it stands in the
// URI; pathSegments and queryParameters are decoded. Decoding never fails: an escape that forms
// no valid UTF-8 reads as U+FFFD.
class Uri {
 public:
  // The empty relative reference "".
  Uri() = default;

  // Parses a URI reference (absolute or relative). Characters that a URI cannot hold but whose
  // place is clear (space, non-ASCII, '"', "<", ">", "\", "^", "`", "{", "|", "}", controls,
  // "[" or "]" outside the host, a second "#") are percent-encoded, and so is a "%" that starts
  // no valid escape. Throws FormatException for text that has no reading as a URI: a bad scheme,
  // a bad IP literal, a bad or too large port, a ":" in the first segment of a relative path.
  static Uri parse(std::string_view text);
  static std::optional<Uri> tryParse(std::string_view text);

  // Builds a URI from components, encoding each (see UriParts). Throws FormatException for a
  // bad scheme or host, ArgumentError for a port outside 0..65535 or conflicting fields.
  static Uri fromParts(const UriParts& parts);

  // "http"/"https" URI from an authority ("host", "host:port", "user@host:port", "[::1]:8080")
  // and a plain path, in which only "/" separates segments and everything else, "%" too, is
  // encoded; "." and ".." segments stay names. A path without a leading "/" gets one.
  static Uri http(std::string_view authority, std::string_view unencodedPath = {});
  static Uri http(std::string_view authority, std::string_view unencodedPath,
                  const QueryList& queryParameters);
  static Uri https(std::string_view authority, std::string_view unencodedPath = {});
  static Uri https(std::string_view authority, std::string_view unencodedPath,
                   const QueryList& queryParameters);

  // Percent-encoding of single components. encodeComponent keeps A-Z a-z 0-9 and -_.!~*'();
  // encodeQueryComponent keeps A-Z a-z 0-9 and -._~ and writes a space as "+"; encodeFull
  // also keeps the characters with a meaning in a URI (!#$&'()*+,-./:;=?@_~).
  static std::string encodeComponent(std::string_view component);
  static std::string encodeQueryComponent(std::string_view component);
  static std::string encodeFull(std::string_view uri);
  // Decoding of %XX escapes; decodeQueryComponent also reads "+" as a space. A "%" without two
  // hex digits after it throws ArgumentError ("Truncated URI", "Invalid URL encoding"); bytes
  // that are not UTF-8 throw FormatException.
  static std::string decodeComponent(std::string_view encoded);
  static std::string decodeQueryComponent(std::string_view encoded);

  const std::string& scheme() const { return scheme_; }
  bool hasScheme() const { return !scheme_.empty(); }
  bool hasAuthority() const { return hasAuthority_; }
  // userInfo@host:port with the host in brackets when it is an IPv6 address; "" without one.
  std::string authority() const;
  const std::string& userInfo() const { return userInfo_; }
  // The host, without brackets for an IPv6 address; "" when there is none.
  const std::string& host() const { return host_; }
  bool hasPort() const { return port_.has_value(); }
  // The explicit port, else the scheme's default (80 for http, 443 for https), else 0.
  int port() const;
  const std::string& path() const { return path_; }
  bool hasAbsolutePath() const { return !path_.empty() && path_.front() == '/'; }
  bool hasEmptyPath() const { return path_.empty(); }
  // Decoded segments of the path, without the leading "/": "/a/b%2Fc/" gives ["a", "b/c", ""],
  // "" and "/" give [].
  std::vector<std::string> pathSegments() const;
  bool hasQuery() const { return hasQuery_; }
  // The query without "?", "" when there is none.
  const std::string& query() const { return query_; }
  // Decoded parameters: pairs separated by "&", key and value by the first "="; "+" reads as
  // a space; a pair without "=" has the value "". Empty pairs are skipped.
  QueryParameters queryParameters() const;
  QueryParametersAll queryParametersAll() const;
  bool hasFragment() const { return hasFragment_; }
  // The fragment without "#", "" when there is none.
  const std::string& fragment() const { return fragment_; }
  bool isAbsolute() const { return hasScheme() && !hasFragment(); }

  // A copy with the given components replaced (see UriParts).
  Uri replace(const UriParts& parts) const;
  Uri removeFragment() const;
  // Resolves a reference against this URI (RFC 3986 section 5). Throws FormatException when
  // the reference does not parse.
  Uri resolve(std::string_view reference) const;
  Uri resolveUri(const Uri& reference) const;

  const std::string& toString() const { return text_; }

  friend bool operator==(const Uri& a, const Uri& b) { return a.text_ == b.text_; }

 private:
  friend struct UriAccess;

  std::string text_;
  std::string scheme_;
  std::string userInfo_;
  std::string host_;
  std::optional<std::uint16_t> port_;
  std::string path_;
  std::string query_;
  std::string fragment_;
  bool hasAuthority_ = false;
  bool hasIpv6Host_ = false;
  bool hasQuery_ = false;
  bool hasFragment_ = false;
};

}  // namespace runtime
