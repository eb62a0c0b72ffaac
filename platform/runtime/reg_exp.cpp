/*
 * Compiles and runs ECMAScript-like patterns with PCRE2. The constructor translates the flags,
 * compiles the pattern and reads its group names into one read-only Compiled that copies share.
 * matchFrom is the one place that runs the matcher: searches call it directly, while split and the
 * replace-all methods go through allMatches. It copies the group texts out of the input, so a
 * RegExpMatch needs neither the input nor the RegExp afterwards. Limits and JIT stack come from a
 * per-thread MatchResources.
 */
#include "platform/runtime/reg_exp.hpp"

// Must come before the include: pcre2.h uses it to map the plain pcre2_ names to the 8-bit
// functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <cstdint>

#include "platform/runtime/text.hpp"

namespace runtime {
namespace {

// Bounds of a single match. The match limit stops runaway backtracking; the depth and heap
// limits bound the interpreter's memory; the JIT stack bounds the JIT's.
constexpr std::uint32_t kMatchLimit = 10'000'000;
constexpr std::uint32_t kDepthLimit = 1'000'000;
// PCRE2 takes this limit in KiB, so the value means 64 MiB. The JIT stack sizes below are in
// bytes.
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;
constexpr PCRE2_SIZE kJitStackStart = 64 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 16 * 1024 * 1024;

// PCRE2 returns a negative length when it does not know the code or the buffer is too small; the
// bare number is reported then.
std::string pcre2Message(int code) {
  std::array<PCRE2_UCHAR, 256> buffer{};
  const int length = pcre2_get_error_message(code, buffer.data(), buffer.size());
  if (length < 0) return "error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer.data()),
                     static_cast<std::size_t>(length));
}

// Match context and JIT stack, one per thread: a JIT stack must not be shared by matches that
// run at the same time.
class MatchResources {
 public:
  // Does not throw. A missing context is reported by context() at each match; without a JIT stack
  // the context still serves, and JIT code uses PCRE2's small default on the machine stack.
  MatchResources() {
    context_ = pcre2_match_context_create(nullptr);
    if (context_ == nullptr) return;
    pcre2_set_match_limit(context_, kMatchLimit);
    pcre2_set_depth_limit(context_, kDepthLimit);
    pcre2_set_heap_limit(context_, kHeapLimitKiB);
    jitStack_ = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    if (jitStack_ != nullptr) pcre2_jit_stack_assign(context_, nullptr, jitStack_);
  }
  ~MatchResources() {
    if (context_ != nullptr) pcre2_match_context_free(context_);
    if (jitStack_ != nullptr) pcre2_jit_stack_free(jitStack_);
  }
  MatchResources(const MatchResources&) = delete;
  MatchResources& operator=(const MatchResources&) = delete;

  pcre2_match_context* context() {
    if (context_ == nullptr) throw StateError("RegExp: out of memory for a match context");
    return context_;
  }

 private:
  pcre2_match_context* context_ = nullptr;
  pcre2_jit_stack* jitStack_ = nullptr;
};

// Built at the first match on a thread and freed when that thread ends, so concurrent matches
// share nothing that changes.
MatchResources& matchResources() {
  static thread_local MatchResources resources;
  return resources;
}

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Bytes of the character at `i`; 1 for a byte that starts no well-formed sequence.
std::size_t characterLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (i + length > text.size()) return 1;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

}  // namespace

// Filled by the RegExp constructor and then reached only as const. It owns `code`, hence no
// copying; the last RegExp that shares it frees the code. In a constructed RegExp `code` is not
// null, since a failed compile throws.
struct RegExp::Compiled {
  std::string source;
  bool multiLine = false;
  bool caseSensitive = true;
  bool unicode = false;
  bool dotAll = false;
  pcre2_code* code = nullptr;
  // Shared with each match, so namedGroup works after the RegExp is gone.
  std::shared_ptr<const RegExpMatch::Names> names;

  Compiled() = default;
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
  ~Compiled() {
    if (code != nullptr) pcre2_code_free(code);
  }
};

// With two capture groups groups_ holds three entries, so index 3 throws with "not in 0..2".
std::optional<std::string> RegExpMatch::group(std::size_t index) const {
  if (index >= groups_.size()) {
    throw RangeError("Group index " + std::to_string(index) + " not in 0.." +
                     std::to_string(groupCount()));
  }
  return groups_[index];
}

// A known name whose group took no part gives nullopt; only an unknown name throws. The names are
// searched in order, which is linear in their number.
std::optional<std::string> RegExpMatch::namedGroup(std::string_view name) const {
  if (names_) {
    for (const auto& [groupName, index] : *names_) {
      if (groupName == name && index < groups_.size()) return groups_[index];
    }
  }
  throw ArgumentError("Not a capture group name: " + std::string(name));
}

// The order is that of PCRE2's name table, which is alphabetical, not the order of the groups in
// the pattern.
std::vector<std::string> RegExpMatch::groupNames() const {
  std::vector<std::string> names;
  if (names_) {
    for (const auto& entry : *names_) names.push_back(entry.first);
  }
  return names;
}

RegExp::RegExp(std::string_view source, bool multiLine, bool caseSensitive, bool unicode,
               bool dotAll) {
  auto compiled = std::make_shared<Compiled>();
  compiled->source = std::string(source);
  compiled->multiLine = multiLine;
  compiled->caseSensitive = caseSensitive;
  compiled->unicode = unicode;
  compiled->dotAll = dotAll;

  // PCRE2_MATCH_INVALID_UTF lets malformed input be searched instead of failing the match with a
  // UTF error. It does not cover the pattern, which must be valid UTF-8 to compile.
  // PCRE2_DOLLAR_ENDONLY has no effect once PCRE2_MULTILINE is set, so the two can be combined.
  std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX |
                          PCRE2_MATCH_UNSET_BACKREF | PCRE2_ALLOW_EMPTY_CLASS |
                          PCRE2_DOLLAR_ENDONLY;
  if (multiLine) options |= PCRE2_MULTILINE;
  if (!caseSensitive) options |= PCRE2_CASELESS;
  if (dotAll) options |= PCRE2_DOTALL;

  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (context == nullptr) throw StateError("RegExp: out of memory for a compile context");
  // Makes CR, LF and CRLF each a line end for "^", "$" and "."; PCRE2's own default is chosen when
  // the library is built.
  pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
  if (unicode) pcre2_set_compile_extra_options(context, PCRE2_EXTRA_ALT_BSUX);

  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                 options, &error, &errorOffset, context);
  // Needed only while compiling, and freed before the check below so that the throw does not leak
  // it.
  pcre2_compile_context_free(context);
  if (compiled->code == nullptr) {
    // The source may be rejected for being malformed UTF-8, so it is repaired before it goes into
    // the message.
    throw FormatException("Invalid regular expression: /" + toValidUtf8(source) + "/: " +
                          pcre2Message(error) + " at offset " + std::to_string(errorOffset));
  }
  // Without JIT (unsupported machine, no executable memory) the interpreter serves.
  pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE);

  auto names = std::make_shared<RegExpMatch::Names>();
  std::uint32_t nameCount = 0;
  std::uint32_t entrySize = 0;
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(compiled->code, PCRE2_INFO_NAMECOUNT, &nameCount);
  pcre2_pattern_info(compiled->code, PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
  pcre2_pattern_info(compiled->code, PCRE2_INFO_NAMETABLE, &table);
  for (std::uint32_t k = 0; k < nameCount && table != nullptr; ++k) {
    // Table entries have a fixed size: two bytes of group number, high byte first, then the
    // zero-terminated name. A group 1 called "year" is stored as 0, 1, "year", 0, and (0 << 8) | 1
    // gives index 1.
    const PCRE2_SPTR entry = table + static_cast<std::size_t>(k) * entrySize;
    const std::size_t index = (static_cast<std::size_t>(entry[0]) << 8) | entry[1];
    names->emplace_back(std::string(reinterpret_cast<const char*>(entry + 2)), index);
  }
  compiled->names = std::move(names);
  compiled_ = std::move(compiled);
}

const std::string& RegExp::pattern() const { return compiled_->source; }
bool RegExp::isMultiLine() const { return compiled_->multiLine; }
bool RegExp::isCaseSensitive() const { return compiled_->caseSensitive; }
bool RegExp::isUnicode() const { return compiled_->unicode; }
bool RegExp::isDotAll() const { return compiled_->dotAll; }

// Gets the whole input together with an offset, not a substring, so that "^", "\b" and
// look-behinds see the text before the offset: "^b" does not match "ab" from offset 1 outside
// multi-line mode. An offset equal to the size is valid and can find an empty match.
std::optional<RegExpMatch> RegExp::matchFrom(std::string_view input, std::size_t offset,
                                             bool anchored) const {
  if (offset > input.size()) {
    throw RangeError("Start " + std::to_string(offset) + " not in 0.." +
                     std::to_string(input.size()));
  }
  // Made anew for each call, as it holds the result and the RegExp may be in use on other threads.
  // It is sized from the pattern, so there is room for every group.
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
      pcre2_match_data_create_from_pattern(compiled_->code, nullptr));
  if (!data) throw StateError("RegExp: out of memory for match data");
  pcre2_match_context* context = matchResources().context();
  static constexpr char kEmpty[] = "";
  // A default-constructed string_view has a null data pointer; PCRE2 gets a real address with
  // length 0 instead.
  const auto subject =
      reinterpret_cast<PCRE2_SPTR>(input.data() != nullptr ? input.data() : kEmpty);
  // PCRE2 does not support this option in JIT code when it is given at match time, so anchored
  // matches run in the interpreter, where the depth and heap limits apply.
  const std::uint32_t options = anchored ? PCRE2_ANCHORED : 0;
  int rc =
      pcre2_match(compiled_->code, subject, input.size(), offset, options, data.get(), context);
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
    // The interpreter keeps its backtracking on the heap, within the heap limit.
    rc = pcre2_match(compiled_->code, subject, input.size(), offset, options | PCRE2_NO_JIT,
                     data.get(), context);
  }
  // No match is an ordinary result. The other negative codes are errors: exceeded limits get their
  // own type, so that a caller can tell a costly pattern from a broken call.
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
      rc == PCRE2_ERROR_JIT_STACKLIMIT || rc == PCRE2_ERROR_NOMEMORY) {
    throw RegExpLimitError("matching /" + toValidUtf8(compiled_->source) +
                           "/ exceeded its limits (" + pcre2Message(rc) + ")");
  }
  if (rc < 0) throw StateError("RegExp: matching failed: " + pcre2Message(rc));

  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  const std::uint32_t pairs = pcre2_get_ovector_count(data.get());
  RegExpMatch match;
  match.start_ = ovector[0];
  // "\K" in a look-ahead can put the start after the end. Such a match is stored as empty at its
  // start: the pair (2, 0) becomes 2..2.
  match.end_ = ovector[1] < ovector[0] ? ovector[0] : ovector[1];
  match.names_ = compiled_->names;
  match.groups_.reserve(pairs);
  // Goes through all pairs of the pattern, not just the number in `rc`, which stops at the highest
  // group that was set. "(a)|(b)" on "a" has three pairs; the last is unset and becomes nullopt,
  // so groupCount() stays 2. A group that matched the empty text gives "" instead.
  for (std::uint32_t k = 0; k < pairs; ++k) {
    const PCRE2_SIZE begin = ovector[2 * k];
    const PCRE2_SIZE end = ovector[2 * k + 1];
    if (begin == PCRE2_UNSET || end == PCRE2_UNSET || begin > input.size() || end > input.size()) {
      match.groups_.emplace_back(std::nullopt);
    } else if (end < begin) {
      match.groups_.emplace_back(std::string());
    } else {
      match.groups_.emplace_back(std::string(input.substr(begin, end - begin)));
    }
  }
  return match;
}

bool RegExp::hasMatch(std::string_view input) const {
  return matchFrom(input, 0, false).has_value();
}

std::optional<RegExpMatch> RegExp::firstMatch(std::string_view input) const {
  return matchFrom(input, 0, false);
}

// Each search starts where the last match ended. For "a*" on "baa" it finds 0..0, moves on to 1,
// finds 1..3, then 3..3 at the end, and stops.
std::vector<RegExpMatch> RegExp::allMatches(std::string_view input, std::size_t start) const {
  if (start > input.size()) {
    throw RangeError("Start " + std::to_string(start) + " not in 0.." +
                     std::to_string(input.size()));
  }
  std::vector<RegExpMatch> matches;
  std::size_t position = start;
  // Position input.size() is still searched, since a pattern may match the empty text there.
  while (position <= input.size()) {
    std::optional<RegExpMatch> match = matchFrom(input, position, false);
    if (!match) break;
    // Read before the match is moved into the list.
    const std::size_t matchStart = match->start();
    const std::size_t matchEnd = match->end();
    matches.push_back(std::move(*match));
    if (matchEnd > matchStart) {
      position = matchEnd;
    } else if (matchEnd >= input.size()) {
      break;
    } else {
      // An empty match would be found again at the same offset. Stepping over the whole character
      // keeps the next offset off the middle of a sequence: before a two-byte character at 0 it
      // goes on at 2.
      position = matchEnd + characterLength(input, matchEnd);
    }
  }
  return matches;
}

std::optional<std::string> RegExp::stringMatch(std::string_view input) const {
  std::optional<RegExpMatch> match = matchFrom(input, 0, false);
  if (!match) return std::nullopt;
  return match->group(0);
}

std::optional<RegExpMatch> RegExp::matchAsPrefix(std::string_view input, std::size_t start) const {
  return matchFrom(input, start, true);
}

// The matches are all found before the first call of `replace`, which then runs once for each,
// left to right. `copied` is the input offset up to which the output is done. With "a" replaced by
// "o", "banana" is built from "b", "o", "n", "o", "n", "o" and an empty rest.
std::string RegExp::replaceAllMapped(
    std::string_view input, const std::function<std::string(const RegExpMatch&)>& replace) const {
  std::string out;
  std::size_t copied = 0;
  for (const RegExpMatch& match : allMatches(input)) {
    out.append(input.substr(copied, match.start() - copied));
    out.append(replace(match));
    copied = match.end();
  }
  out.append(input.substr(copied));
  return out;
}

std::string RegExp::replaceAll(std::string_view input, std::string_view replacement) const {
  // The text is passed through unread, so "$1" in it stays those two characters.
  return replaceAllMapped(input, [&](const RegExpMatch&) { return std::string(replacement); });
}

std::string RegExp::replaceFirst(std::string_view input, std::string_view replacement) const {
  const std::optional<RegExpMatch> match = matchFrom(input, 0, false);
  if (!match) return std::string(input);
  std::string out(input.substr(0, match->start()));
  out.append(replacement);
  out.append(input.substr(match->end()));
  return out;
}

// `previous` is where the current part begins. The empty pattern on "abc" matches at 0, 1, 2 and
// 3: the first is skipped, the next two cut off "a" and "b", the last ends the loop, and the rest
// is "c".
std::vector<std::string> RegExp::split(std::string_view input) const {
  std::vector<std::string> parts;
  std::size_t previous = 0;
  for (const RegExpMatch& match : allMatches(input)) {
    // A match starting at the very end is empty; cutting there would add an empty last part. A
    // separator that ends the text starts earlier and does give one: "a," split at "," is "a" and
    // "".
    if (match.start() == input.size()) break;
    if (match.end() == match.start() && match.end() == previous) continue;
    parts.emplace_back(input.substr(previous, match.start() - previous));
    previous = match.end();
  }
  // Added even when empty, so the result has at least one part.
  parts.emplace_back(input.substr(previous));
  return parts;
}

std::string RegExp::escape(std::string_view text) {
  // "-" matters only inside a class; escaping it lets the result be put there too. A backslash
  // before punctuation means the character itself: "a.b-c" becomes "a\.b\-c".
  static constexpr std::string_view kSpecial = "\\^$.|?*+()[]{}/-";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (kSpecial.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace runtime
