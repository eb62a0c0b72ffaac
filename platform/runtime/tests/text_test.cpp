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

// The fast check agrees with decoding character by character on every one- and two-byte
// sequence and on every lead and second byte of the longer ones, each after runs of ASCII of
// several lengths (so both the word-at-a-time path and the tail are taken).
TEST(TextTest, Utf8CheckAgreesWithDecodingEverySequence) {
  const auto decodes = [](std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t length = utf8SequenceLength(text, i);
      if (length == 0) return false;
      i += length;
    }
    return true;
  };
  const unsigned char tails[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  std::vector<std::string> inputs;
  for (int b0 = 0; b0 < 256; ++b0) {
    for (int b1 = 0; b1 < 256; ++b1) {
      const std::string pair{static_cast<char>(b0), static_cast<char>(b1)};
      inputs.push_back(pair);
      if (b0 < 0xE0) continue;
      for (unsigned char b2 : tails) {
        inputs.push_back(pair + static_cast<char>(b2));
        if (b0 < 0xF0) continue;
        for (unsigned char b3 : tails)
          inputs.push_back(pair + static_cast<char>(b2) + static_cast<char>(b3));
      }
    }
  }
  std::size_t checked = 0;
  for (const std::size_t prefix :
       {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{17}}) {
    for (const std::string& sequence : inputs) {
      const std::string input = std::string(prefix, 'a') + sequence + std::string(prefix % 9, 'z');
      if (isValidUtf8(input) != decodes(input)) {
        ADD_FAILURE() << "disagree on " << prefix << " ASCII bytes, then "
                      << ::testing::PrintToString(sequence);
        return;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000000u);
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

}  // namespace
}  // namespace runtime
