#include "platform/runtime/text.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/errors.hpp"

namespace runtime {
namespace {

using ::testing::ElementsAre;

const std::string kFamily = "👨‍👩‍👧‍👦";  // four emoji joined by three ZWJ
const std::string kFffd = "\xEF\xBF\xBD";

TEST(TextTest, CountsGraphemesAndUtf16Units) {
  struct Case {
    std::string text;
    std::size_t graphemes;
    std::size_t utf16;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"a\r\nb", 3, 4},     // CR LF is one character
      {"👍🏽", 1, 4},   // emoji with skin tone
      {kFamily, 1, 11},     // ZWJ sequence
      {"🇨🇳🇯🇵", 2, 8},       // two flags
      {"中文字", 3, 3},     // CJK
      {"e\xCC\x81", 1, 2},  // e + combining acute
      {"한국어", 3, 3},     // precomposed Hangul
      {"a" + kFamily + "b😀", 4, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(graphemeCount(c.text), c.graphemes);
    EXPECT_EQ(utf16Length(c.text), c.utf16);
  }
}

TEST(TextTest, PrefixKeepsWholeGraphemes) {
  const std::string text = "a" + kFamily + "b中";
  EXPECT_EQ(graphemePrefix(text, 0), "");
  EXPECT_EQ(graphemePrefix(text, 2), "a" + kFamily);
  EXPECT_EQ(graphemePrefix(text, 4), text);
  EXPECT_EQ(graphemePrefix(text, 100), text);
  EXPECT_THAT(graphemes(text), ElementsAre("a", kFamily, "b", "中"));

  // 73 emoji cut to 72.
  std::string emoji;
  for (int i = 0; i < 73; ++i) emoji += "😀";
  EXPECT_EQ(graphemeCount(graphemePrefix(emoji, 72)), 72u);
  EXPECT_EQ(graphemePrefix(emoji, 72).size(), 72u * 4);
}

TEST(TextTest, TrimsUnicodeWhiteSpaceAtTheEnds) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"\u3000\u3000", ""},   // ideographic space
      {"\u00A0", ""},         // no-break space
      {"\u2003 \u2003", ""},  // em space
      {"\u0085\u1680\u2000\u200A\u2028\u2029\u202F\u205F", ""},
      {"\u3000限量\u00A0版\u2003", "限量\u00A0版"},  // inner spaces stay
      {"  a b  ", "a b"},
      {"\u200B", "\u200B"},  // zero-width space is no white space
      {"\uFEFF", "\uFEFF"},
      {"\u3000\xE3\x80", "\xE3\x80"},  // a cut sequence is not white space
      {"\xE3\x80\u3000", "\xE3\x80"},
      {"\xC2\xA0x\xA0", "x\xA0"},  // a stray continuation byte stays
  };
  for (const auto& [text, trimmed] : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(trimmedWhiteSpace(text), trimmed);
    EXPECT_EQ(isBlank(text), trimmed.empty());
  }
}

TEST(TextTest, InvalidUtf8BecomesReplacementCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"ok 中 😀", "ok 中 😀"},
      {"a\xFF"
       "b",
       "a" + kFffd + "b"},
      {"a\xE4\xB8"
       "b",
       "a" + kFffd + "b"},                                  // truncated sequence: one replacement
      {"\xC0\x80", kFffd + kFffd},                          // overlong NUL
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // surrogate
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
      {"\xF0\x9F\x98", kFffd},                              // emoji cut short
  };
  for (const auto& [input, repaired] : cases) {
    SCOPED_TRACE(input);
    EXPECT_EQ(isValidUtf8(input), input == repaired);
    EXPECT_EQ(toValidUtf8(input), repaired);
    EXPECT_EQ(graphemeCount(input), graphemeCount(repaired));
    EXPECT_EQ(utf16Length(input), utf16Length(repaired));
  }
  EXPECT_EQ(graphemePrefix("\xFF\xFEz", 2), kFffd + kFffd);
}

// Runs `check` with each implementation of the UTF-8 check this processor can run.
template <typename Check>
void withEachUtf8Check(Check&& check) {
  using detail::Utf8Check;
  for (const Utf8Check which : {Utf8Check::quickest, Utf8Check::avx2, Utf8Check::scalar}) {
    SCOPED_TRACE(::testing::Message() << "implementation " << static_cast<int>(which));
    detail::useUtf8Check(which);
    check();
  }
  detail::useUtf8Check(Utf8Check::quickest);
}

// Whether decoding character by character takes the whole text.
bool decodes(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// Second bytes of every kind: ASCII, each continuation range, a lead and a byte never used.
const std::vector<unsigned char> kTails = {0x00, 0x7F, 0x80, 0x8F, 0x90,
                                           0x9F, 0xA0, 0xBF, 0xC0, 0xFF};

// Every pair of bytes from `firstLead` on (with the lone lead byte too when asked), and for
// three- and four-byte leads those pairs followed by each of kTails, then each of `lastBytes`.
std::vector<std::string> sequencesFrom(int firstLead, const std::vector<unsigned char>& lastBytes,
                                       bool loneLeads) {
  std::vector<std::string> inputs;
  for (int b0 = firstLead; b0 < 256; ++b0) {
    for (int b1 = 0; b1 < 256; ++b1) {
      const std::string pair{static_cast<char>(b0), static_cast<char>(b1)};
      inputs.push_back(pair);
      if (loneLeads) inputs.push_back(pair.substr(0, 1));
      if (b0 < 0xE0) continue;
      for (unsigned char b2 : kTails) {
        inputs.push_back(pair + static_cast<char>(b2));
        if (b0 < 0xF0) continue;
        for (unsigned char b3 : lastBytes)
          inputs.push_back(pair + static_cast<char>(b2) + static_cast<char>(b3));
      }
    }
  }
  return inputs;
}

// The fast check agrees with decoding character by character on every one- and two-byte
// sequence and on every lead and second byte of the longer ones, each after runs of ASCII of
// several lengths (so both the word-at-a-time path and the tail are taken).
TEST(TextTest, Utf8CheckAgreesWithDecodingEverySequence) {
  withEachUtf8Check([&] {
    const std::vector<std::string> inputs = sequencesFrom(0x00, kTails, false);
    std::size_t checked = 0;
    for (const std::size_t prefix :
         {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{17}}) {
      for (const std::string& sequence : inputs) {
        const std::string input =
            std::string(prefix, 'a') + sequence + std::string(prefix % 9, 'z');
        if (isValidUtf8(input) != decodes(input)) {
          ADD_FAILURE() << "disagree on " << prefix << " ASCII bytes, then "
                        << ::testing::PrintToString(sequence);
          return;
        }
        ++checked;
      }
    }
    EXPECT_GT(checked, 1000000u);
  });
}

// Long texts are checked 64 or 32 bytes at a time where the processor can: the same agreement
// with decoding for sequences that cross a block boundary of each implementation or end the text
// at one, in texts long enough to take that path.
TEST(TextTest, Utf8CheckAgreesWithDecodingAcrossBlocks) {
  using detail::Utf8Check;
  const std::vector<std::string> inputs = sequencesFrom(0x80, {0x7F, 0x80, 0xBF, 0xC0}, true);
  const std::string kEmoji = "\xF0\x9F\x98\x80";
  const std::pair<Utf8Check, std::vector<std::size_t>> checks[] = {
      {Utf8Check::quickest, {61, 62, 63, 127}},
      {Utf8Check::avx2, {29, 30, 31, 95}},
      {Utf8Check::scalar, {63}},
  };
  for (const auto& [which, prefixes] : checks) {
    detail::useUtf8Check(which);
    for (const std::size_t prefix : prefixes) {
      for (const std::string& sequence : inputs) {
        // Some texts end right after the sequence; the rest go on past a block with valid text.
        for (const std::string& after : {std::string(), "z" + kEmoji + std::string(40, 'z')}) {
          std::string input = std::string(prefix, 'a') + sequence + after;
          if (input.size() < 64) input = kEmoji + std::string(60, 'b') + input;
          if (isValidUtf8(input) != decodes(input)) {
            ADD_FAILURE() << "implementation " << static_cast<int>(which) << " disagrees on "
                          << prefix << " ASCII bytes, then " << ::testing::PrintToString(sequence)
                          << ", then " << after.size();
            detail::useUtf8Check(Utf8Check::quickest);
            return;
          }
        }
      }
    }
  }
  detail::useUtf8Check(Utf8Check::quickest);
}

// The edges of the eight-bytes-at-a-time ASCII path and of the vector check's blocks: runs that
// end just before, at and just after a word or block boundary, then each kind of sequence, valid
// or not.
TEST(TextTest, Utf8CheckAcrossWordBoundaries) {
  withEachUtf8Check([&] {
    struct Case {
      const char* name;
      std::string sequence;
      bool valid;
    };
    const Case sequences[] = {
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE4\xB8\xAD", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"lowest three bytes", "\xE0\xA0\x80", true},
        {"highest", "\xF4\x8F\xBF\xBF", true},
        {"last before surrogates", "\xED\x9F\xBF", true},
        {"stray continuation", "\x80", false},
        {"overlong two bytes", "\xC1\xBF", false},
        {"overlong three bytes", "\xE0\x9F\xBF", false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"three bytes cut short", "\xE4\xB8", false},
        {"lead then ASCII",
         "\xC3"
         "a",
         false},
    };
    // Past 64 bytes the text goes through the vector check, whose blocks are 32 or 64 bytes long.
    for (const std::size_t run :
         {0, 1, 7, 8, 9, 15, 16, 17, 61, 62, 63, 64, 65, 125, 126, 127, 128}) {
      for (const Case& c : sequences) {
        for (const std::string tail : {"", "z", "zzzzzzzzz"}) {
          const std::string input = std::string(run, 'a') + c.sequence + tail;
          SCOPED_TRACE(::testing::Message()
                       << run << " ASCII, " << c.name << ", tail of " << tail.size());
          EXPECT_EQ(isValidUtf8(input), c.valid);
          // Twice over: the check goes back to the word path after a sequence.
          EXPECT_EQ(isValidUtf8(input + input), c.valid);
          // The check that copies as it goes says the same and copies every byte, valid or not.
          std::string copy(input.size(), '\0');
          EXPECT_EQ(copyIfValidUtf8(input, copy.data()), c.valid);
          EXPECT_EQ(copy, input);
        }
      }
    }
  });
}

// One bad byte anywhere in the first two words of ASCII, or at a block boundary of a long text,
// is found, whatever byte it is.
TEST(TextTest, Utf8CheckFindsABadByteAtEveryPositionOfAWord) {
  withEachUtf8Check([&] {
    for (const unsigned char bad : {0x80, 0xBF, 0xC0, 0xC2, 0xE1, 0xF0, 0xF8, 0xFF}) {
      for (const std::size_t at :
           {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 31, 32, 33, 63, 64, 65}) {
        for (const std::size_t size :
             {at + 1, std::size_t{16}, std::size_t{24}, std::size_t{72}, std::size_t{100}}) {
          if (at >= size) continue;
          std::string input(size, 'a');
          input[at] = static_cast<char>(bad);
          SCOPED_TRACE(::testing::Message()
                       << "byte " << int{bad} << " at " << at << " of " << size);
          EXPECT_FALSE(isValidUtf8(input));
        }
      }
    }
  });
}

// Texts are often views into a larger message: nothing past the view counts, neither a byte
// that would make it invalid nor one that would complete its last sequence.
TEST(TextTest, Utf8CheckReadsNothingPastTheView) {
  withEachUtf8Check([&] {
    for (std::size_t run = 0; run <= 100; ++run) {
      SCOPED_TRACE(::testing::Message() << run << " ASCII bytes");
      const std::string ascii(run, 'a');
      const std::string stray = ascii + "\xFF";
      EXPECT_TRUE(isValidUtf8(std::string_view(stray).substr(0, run)));
      const std::string whole = ascii + "\xC3\xA9" + "\x80";
      EXPECT_TRUE(isValidUtf8(std::string_view(whole).substr(0, run + 2)));
      EXPECT_FALSE(isValidUtf8(std::string_view(whole).substr(0, run + 1)));
      const std::string emoji = ascii + "\xF0\x9F\x98\x80";
      for (std::size_t cut = 1; cut < 4; ++cut)
        EXPECT_FALSE(isValidUtf8(std::string_view(emoji).substr(0, run + cut)));
    }
  });
}

TEST(TextTest, SubstringByUtf16Units) {
  const std::string text = "a😀b";  // units: a, two for the emoji, b
  EXPECT_EQ(utf16Substring(text, 0, 1), "a");
  EXPECT_EQ(utf16Substring(text, 1, 3), "😀");
  EXPECT_EQ(utf16Substring(text, 3), "b");
  EXPECT_EQ(utf16Substring(text, 0), text);
  EXPECT_EQ(utf16Substring(text, 4), "");
  // A cut through the surrogate pair leaves a replacement for the half.
  EXPECT_EQ(utf16Substring(text, 2, 4), kFffd + "b");
  EXPECT_EQ(utf16Substring(text, 0, 2), "a" + kFffd);
  EXPECT_THROW(utf16Substring(text, 3, 2), RangeError);
  EXPECT_THROW(utf16Substring(text, 0, 5), RangeError);
  EXPECT_THROW(utf16Substring(text, 5), RangeError);
}

TEST(TextTest, CodePointsAndTheirIdentifierProperties) {
  EXPECT_EQ(codePoints("a中😀"), (std::u32string{U'a', U'中', U'😀'}));
  EXPECT_EQ(codePoints("a\xFF"), (std::u32string{U'a', U'\uFFFD'}));
  struct Case {
    char32_t codePoint;
    bool start;
    bool next;
  };
  const Case cases[] = {
      {U'a', true, true},       {U'Z', true, true},        {U'7', false, true},
      {U'_', false, true},      {U'$', false, false},      {U'.', false, false},
      {U'选', true, true},      {U'é', true, true},        {U'ß', true, true},
      {U'\u0301', false, true},                             // combining acute accent
      {U'٣', false, true},                                  // Arabic-Indic digit three
      {U' ', false, false},     {U'\u3000', false, false},  // ideographic space
      {U'(', false, false},     {U'😀', false, false},      {U'\uFFFD', false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.codePoint));
    EXPECT_EQ(isIdStart(c.codePoint), c.start);
    EXPECT_EQ(isIdContinue(c.codePoint), c.next);
  }
}

}  // namespace
}  // namespace runtime
