// Arbitrary bytes through Uri, RegExp and the text helpers: nothing may crash, and the
// properties below must hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/reg_exp.hpp"
#include "platform/runtime/text.hpp"
#include "platform/runtime/uri.hpp"

namespace {

// Traps instead of asserting, so the check also stops the run in builds with NDEBUG.
void check(bool condition) {
  if (!condition) __builtin_trap();
}

void fuzzUri(std::string_view text) {
  if (const auto uri = runtime::Uri::tryParse(text)) {
    // The text form is canonical: it reads back as the same URI.
    const auto again = runtime::Uri::tryParse(uri->toString());
    check(again.has_value() && *again == *uri);
    for (const auto& segment : uri->pathSegments()) check(runtime::isValidUtf8(segment));
    for (const auto& [key, value] : uri->queryParameters())
      check(runtime::isValidUtf8(key) && runtime::isValidUtf8(value));
    (void)uri->queryParametersAll();
    (void)uri->authority();
    // Resolving may refuse with a runtime::Error; any other exception escapes and ends the run.
    try {
      (void)runtime::Uri::parse("http://base.test/a/b?q").resolveUri(*uri);
      (void)uri->resolve("../x?y#z");
    } catch (const runtime::Error&) {
    }
  }
  // Whatever plain text goes in as a segment or a query value comes back out, as valid UTF-8.
  const std::string plain = runtime::toValidUtf8(text);
  // The same text is segment, key and value, so a slash, ampersand or equals sign in it must be
  // escaped to come back whole. The fixed second segment shows whether the text was split: "a/b"
  // must still give two segments, not three.
  const auto built =
      runtime::Uri::fromParts({.scheme = "https",
                               .host = "h.test",
                               .pathSegments = std::vector<std::string>{plain, "x"},
                               .queryParameters = runtime::QueryList{{plain, plain}}});
  const auto parsed = runtime::Uri::parse(built.toString());
  const auto segments = parsed.pathSegments();
  check(segments.size() == 2 && segments[0] == plain);
  // An empty text makes an empty key, and the lookup is not required to find that one.
  check(parsed.queryParameters().value(plain) == plain || plain.empty());
  check(runtime::Uri::decodeComponent(runtime::Uri::encodeComponent(plain)) == plain);
  check(runtime::Uri::decodeQueryComponent(runtime::Uri::encodeQueryComponent(plain)) == plain);
  // This is the raw input, not an encoder's output, so a refusal is a valid result here.
  try {
    (void)runtime::Uri::decodeComponent(text);
  } catch (const runtime::Error&) {
  }
}

// The first byte holds the flags, the pattern runs to the first NUL, and the rest is the subject.
// Byte 5 followed by "a+", NUL and "ba" sets the second and last-but-one arguments, and searches
// "ba" for "a+".
void fuzzRegExp(std::string_view data) {
  if (data.empty()) return;
  const auto flags = static_cast<unsigned char>(data[0]);
  data.remove_prefix(1);
  const std::size_t split = data.find('\0');
  const std::string_view pattern =
      data.substr(0, split == std::string_view::npos ? data.size() : split);
  const std::string_view subject =
      split == std::string_view::npos ? std::string_view() : data.substr(split + 1);
  if (pattern.size() > 512 || subject.size() > 8192) return;
  try {
    // Bit 2 is inverted: the third argument is true when the bit is clear.
    const runtime::RegExp re(pattern, flags & 1, (flags & 2) == 0, flags & 4, flags & 8);
    for (const auto& match : re.allMatches(subject)) {
      // An empty match is allowed, so start may equal end.
      check(match.start() <= match.end() && match.end() <= subject.size());
    }
    (void)re.split(subject);
    (void)re.replaceAll(subject, "-");
  } catch (const runtime::Error&) {
    // FormatException for a bad pattern, RegExpLimitError for a costly one.
  }
}

void fuzzText(std::string_view text) {
  const std::string valid = runtime::toValidUtf8(text);
  check(runtime::isValidUtf8(valid));
  const std::size_t count = runtime::graphemeCount(text);
  check(count == runtime::graphemes(text).size());
  const std::size_t half = count / 2;
  const std::string prefix = runtime::graphemePrefix(text, half);
  check(runtime::isValidUtf8(prefix) && runtime::graphemeCount(prefix) <= half);
  // The prefix was cut from the raw text, so this holds only if the cut repairs bad bytes just as
  // toValidUtf8 does.
  check(valid.compare(0, prefix.size(), prefix) == 0);
  const std::size_t units = runtime::utf16Length(text);
  // A third never exceeds a half, so the range is in order. It can fall inside a surrogate pair:
  // one character of two units gives 0 to 1, and the result must still be valid UTF-8.
  const std::string part = runtime::utf16Substring(text, units / 3, units / 2);
  check(runtime::isValidUtf8(part));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzzUri(input);
  fuzzRegExp(input);
  fuzzText(input);
  return 0;
}
