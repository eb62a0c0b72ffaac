/*
 * Exercises RegExp from its flags through matching, groups, replacing and splitting to bad
 * patterns, heavy inputs and broken UTF-8. Offsets are byte positions in the input, yet matching
 * moves by whole characters. A malformed pattern already fails in the constructor with
 * FormatException, while a match that takes too much work ends in RegExpLimitError.
 */
#include "platform/runtime/reg_exp.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/errors.hpp"

namespace runtime {
namespace {

using ::testing::ElementsAre;

// Collects the whole text of each match. Group 0 is read as an optional, so an unset one would
// show up as "<unset>" in the comparison instead of throwing here.
std::vector<std::string> texts(const std::vector<RegExpMatch>& matches) {
  std::vector<std::string> out;
  for (const auto& m : matches) out.push_back(m.group(0).value_or("<unset>"));
  return out;
}

TEST(RegExpTest, MultiLineMatchesTheSecondLine) {
  const std::string input = "a1\nb2\r\nc3";
  const RegExp multi("^b.*$", /*multiLine=*/true);
  const auto match = multi.firstMatch(input);
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->group(0), "b2");
  // "a1" and its line feed fill bytes 0 to 2, so "b2" spans 3 to 5. The "\r" that follows counts
  // as a line end, so it stays out of the match.
  EXPECT_EQ(match->start(), 3u);
  EXPECT_EQ(match->end(), 5u);
  EXPECT_EQ(texts(RegExp("^\\w\\d$", true).allMatches(input)),
            (std::vector<std::string>{"a1", "b2", "c3"}));
  // Without multi-line mode "^" and "$" stand only at the ends of the input.
  EXPECT_FALSE(RegExp("^b.*$").hasMatch(input));
  // "$" does not match before a final line feed, as it would by default in Perl-style engines.
  EXPECT_FALSE(RegExp("a$").hasMatch("a\n"));
}

TEST(RegExpTest, FlagsBehaveLikeTheLanguage) {
  EXPECT_TRUE(RegExp("ABC", false, /*caseSensitive=*/false).hasMatch("xabcx"));
  EXPECT_FALSE(RegExp("ABC").hasMatch("xabcx"));
  EXPECT_FALSE(RegExp("a.b").hasMatch("a\nb"));
  // The flags are positional: multi-line, case-sensitive, unicode, dot-all. Reaching a later one
  // means spelling out those before it.
  EXPECT_TRUE(RegExp("a.b", false, true, false, /*dotAll=*/true).hasMatch("a\nb"));
  // "[^]" matches any character, line feed included, and "[]" matches none, so the next pattern
  // can never match.
  EXPECT_TRUE(RegExp("a[^]b").hasMatch("a\nb"));
  EXPECT_FALSE(RegExp("a[]b").hasMatch("ab"));
  EXPECT_EQ(RegExp("\\u4e2d(.)").firstMatch("中文")->group(1),
            "文");  // one code point, not one byte
  EXPECT_TRUE(RegExp("\\u{1F600}", false, true, /*unicode=*/true).hasMatch("x😀"));
  EXPECT_TRUE(RegExp("(a)|\\1b").hasMatch("b"));  // an unset group matches empty
}

TEST(RegExpTest, GroupsAndOffsets) {
  const RegExp re("(\\d+)-(?<word>[a-z]+)?(x)?");
  const auto match = re.firstMatch("id 12-ab!");
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->start(), 3u);
  EXPECT_EQ(match->end(), 8u);
  EXPECT_EQ(match->groupCount(), 3u);
  EXPECT_EQ(match->group(1), "12");
  EXPECT_EQ(match->namedGroup("word"), "ab");
  EXPECT_EQ(match->group(3), std::nullopt);  // took no part
  EXPECT_THAT(match->groupNames(), ElementsAre("word"));
  // A group that exists but took no part gives nullopt; a number or name the pattern lacks throws.
  EXPECT_THROW(match->group(4), RangeError);
  EXPECT_THROW(match->namedGroup("nope"), ArgumentError);
  EXPECT_EQ(re.stringMatch("7-"), "7-");
  EXPECT_EQ(re.stringMatch("none"), std::nullopt);
  // matchAsPrefix does not search ahead: the match must begin at the given offset, here 0, where
  // "i" is no digit. Offset 3 works below, but lies past the end of the two-byte "id".
  EXPECT_FALSE(re.matchAsPrefix("id 12-ab").has_value());
  EXPECT_EQ(re.matchAsPrefix("id 12-ab", 3)->group(0), "12-ab");
  EXPECT_THROW(re.matchAsPrefix("id", 3), RangeError);
}

TEST(RegExpTest, AllMatchesStepsOverEmptyMatchesByCharacter) {
  const auto matches = RegExp("a*").allMatches("baaa");
  // At 0 the "b" allows just an empty match, so the search steps to 1, takes "aaa" up to 4, and
  // finds one more empty match at the end.
  EXPECT_EQ(texts(matches), (std::vector<std::string>{"", "aaa", ""}));
  EXPECT_EQ(matches[1].start(), 1u);
  EXPECT_EQ(matches[2].start(), 4u);
  // An empty pattern matches between characters, never inside one.
  std::vector<std::size_t> starts;
  for (const auto& m : RegExp("").allMatches("é中")) starts.push_back(m.start());
  // "é" takes two bytes and "中" three, which puts the boundaries at 0, 2 and 5.
  EXPECT_THAT(starts, ElementsAre(0u, 2u, 5u));
  EXPECT_EQ(texts(RegExp("\\d").allMatches("1a2b3", 1)), (std::vector<std::string>{"2", "3"}));
}

TEST(RegExpTest, ReplaceAndSplit) {
  EXPECT_EQ(RegExp("\\d+").replaceAll("a1b22c", "#"), "a#b#c");
  EXPECT_EQ(RegExp("\\d+").replaceAll("a1", "$1"), "a$1");  // the replacement is literal
  EXPECT_EQ(RegExp("\\d+").replaceFirst("a1b22c", "#"), "a#b22c");
  EXPECT_EQ(RegExp("(\\w)(\\d)")
                .replaceAllMapped("a1 b2",
                                  [](const RegExpMatch& m) { return *m.group(2) + *m.group(1); }),
            "1a 2b");
  const std::pair<std::string, std::vector<std::string>> splits[] = {
      {"a,b,,c", {"a", "b", "", "c"}},
      {"a,", {"a", ""}},
      {"", {""}},
  };
  // Empty pieces are kept, also after a trailing separator, and an empty input gives one empty
  // piece. The empty pattern below cuts between characters without adding empty pieces at the
  // ends.
  for (const auto& [input, parts] : splits) EXPECT_EQ(RegExp(",").split(input), parts) << input;
  EXPECT_EQ(RegExp("").split("abc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(RegExp(RegExp::escape("a.b*(c)")).stringMatch("xa.b*(c)"), "a.b*(c)");
}

TEST(RegExpTest, BadPatternsThrowFormatException) {
  for (const char* pattern : {"(", "[a-", "a{2,1}", "(?<n>a)(?<n>b)", "\xFF"}) {
    SCOPED_TRACE(pattern);
    // The braces matter: as a statement, RegExp(pattern) would declare a variable named pattern
    // instead of compiling the text.
    EXPECT_THROW(RegExp{pattern}, FormatException);
  }
}

TEST(RegExpTest, LargeInputsDoNotCrash) {
  std::string lines;
  for (int i = 0; lines.size() < 100 * 1024; ++i) lines += "line " + std::to_string(i) + "\n";
  const RegExp numbered("^line (\\d+)$", /*multiLine=*/true);
  EXPECT_EQ(numbered.firstMatch(lines.substr(lines.find("line 4242")))->group(1), "4242");
  EXPECT_GT(numbered.allMatches(lines).size(), 10000u);

  // Deep backtracking over one long line: matches, or at worst a limit error, never a stack
  // overflow.
  std::string ab;
  while (ab.size() < 100 * 1024) ab += "ab";
  // The group repeats once per character, 102,400 times, and must still match the whole text.
  EXPECT_EQ(RegExp("^(a|b)*$").stringMatch(ab)->size(), ab.size());
  EXPECT_NO_FATAL_FAILURE({
    try {
      RegExp("^(?:(a)|b)*?c$").hasMatch(ab);
    } catch (const RegExpLimitError&) {
    }
  });
}

TEST(RegExpTest, CatastrophicBacktrackingIsALimitError) {
  // The run of 40 letters can be split among the nested repeats in 2^39 ways, and the final "!"
  // makes "$" fail for each of them.
  const std::string input = std::string(40, 'a') + "!";
  try {
    RegExp("(a+)+$").hasMatch(input);
    FAIL() << "expected a limit error";
  } catch (const RegExpLimitError& e) {
    EXPECT_EQ(e.typeName(), "RegExpLimitError");
  }
  // The pattern is still usable afterwards.
  EXPECT_TRUE(RegExp("(a+)+$").hasMatch("aaa"));
}

TEST(RegExpTest, InvalidUtf8InputIsHarmless) {
  // "." matches neither the stray byte nor the cut sequence.
  EXPECT_EQ(texts(RegExp(".").allMatches("a\xFF\xE4\xB8z")), (std::vector<std::string>{"a", "z"}));
  // Each bad byte is stepped over as one character, giving empty matches at 0, 1 and 2.
  EXPECT_EQ(RegExp("").allMatches("\xFF\xFF").size(), 3u);
}

TEST(RegExpTest, CopiesShareTheCompiledPattern) {
  std::optional<RegExp> original(std::in_place, "b+");
  const RegExp copy = *original;
  // Destroying the original first shows that the copy does not depend on its lifetime.
  original.reset();
  EXPECT_EQ(copy.stringMatch("abbbc"), "bbb");
  EXPECT_EQ(copy.pattern(), "b+");
}

}  // namespace
}  // namespace runtime
