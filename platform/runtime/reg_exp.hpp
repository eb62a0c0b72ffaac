#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/errors.hpp"

namespace runtime {

// A match that ran into the backtracking, depth or memory limits of the matcher: the pattern
// is too costly for this input. The match is abandoned; nothing else is affected.
class RegExpLimitError : public Error {
 public:
  using Error::Error;
  std::string typeName() const override { return "RegExpLimitError"; }
  std::string toString() const override { return "RegExpLimitError: " + message(); }
};

// One match. Offsets are byte offsets into the UTF-8 input.
class RegExpMatch {
 public:
  std::size_t start() const { return start_; }
  std::size_t end() const { return end_; }
  // Number of capture groups of the pattern (group 0, the whole match, not counted).
  std::size_t groupCount() const { return groups_.empty() ? 0 : groups_.size() - 1; }
  // Group `index` (0 is the whole match); nullopt when the group took no part in the match.
  // Throws RangeError for an index above groupCount().
  std::optional<std::string> group(std::size_t index) const;
  std::optional<std::string> operator[](std::size_t index) const { return group(index); }
  // Throws ArgumentError when the pattern has no group of that name.
  std::optional<std::string> namedGroup(std::string_view name) const;
  std::vector<std::string> groupNames() const;

 private:
  friend class RegExp;
  using Names = std::vector<std::pair<std::string, std::size_t>>;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  std::vector<std::optional<std::string>> groups_;
  std::shared_ptr<const Names> names_;
};

// A regular expression with ECMAScript-like behaviour over UTF-8 text: "^" and "$" match at
// line ends only in multi-line mode, "$" otherwise only at the very end, "." stops at CR and LF
// unless dotAll, "[]" matches nothing and "[^]" anything, a back-reference to a group that did
// not take part matches the empty text, "\uhhhh" and "\xhh" escapes (and "\u{h...}" in unicode
// mode). Matching works on code points; invalid UTF-8 in the input never matches a character
// but does no harm. "\d", "\w" and "\s" are ASCII classes, and a look-behind must have a fixed
// length.
//
// The compiled pattern is shared between copies, so copying is cheap; it is read-only and may
// be used from several threads at once. Each match is bounded: a pattern that would backtrack
// without end, or need too much memory, throws RegExpLimitError instead of hanging or
// overflowing a stack.
class RegExp {
 public:
  // Throws FormatException for a pattern that does not compile.
  explicit RegExp(std::string_view source, bool multiLine = false, bool caseSensitive = true,
                  bool unicode = false, bool dotAll = false);

  const std::string& pattern() const;
  bool isMultiLine() const;
  bool isCaseSensitive() const;
  bool isUnicode() const;
  bool isDotAll() const;

  bool hasMatch(std::string_view input) const;
  std::optional<RegExpMatch> firstMatch(std::string_view input) const;
  // Non-overlapping matches from byte offset `start` on. After an empty match the search goes
  // on one character later. Throws RangeError when start > input.size().
  std::vector<RegExpMatch> allMatches(std::string_view input, std::size_t start = 0) const;
  // The text of the first match.
  std::optional<std::string> stringMatch(std::string_view input) const;
  // A match that begins exactly at byte offset `start`.
  std::optional<RegExpMatch> matchAsPrefix(std::string_view input, std::size_t start = 0) const;

  // Replacements as the platform's strings do them: the replacement text is literal.
  std::string replaceAll(std::string_view input, std::string_view replacement) const;
  std::string replaceAllMapped(std::string_view input,
                               const std::function<std::string(const RegExpMatch&)>& replace) const;
  std::string replaceFirst(std::string_view input, std::string_view replacement) const;
  // Splits at each match. An empty match at the start, or right after another match, splits
  // nothing; "" gives [""].
  std::vector<std::string> split(std::string_view input) const;

  // The text with every character that has a meaning in a pattern escaped.
  static std::string escape(std::string_view text);

 private:
  struct Compiled;
  std::optional<RegExpMatch> matchFrom(std::string_view input, std::size_t offset,
                                       bool anchored) const;
  std::shared_ptr<const Compiled> compiled_;
};

}  // namespace runtime
