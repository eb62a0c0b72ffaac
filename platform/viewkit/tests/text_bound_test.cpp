#include "platform/viewkit/text_bound.hpp"

#include <gtest/gtest.h>

#include "platform/runtime/text.hpp"
#include "platform/viewkit/text.hpp"

namespace viewkit {
namespace {

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::size_t codePoints(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

TEST(TextBound, KeepsWhatTheLineLimitCanShowAndCutsTheRest) {
  const std::string han = repeated("山海", 100000);  // 200,000 characters of 3 bytes
  struct Case {
    const char* name;
    std::string text;
    std::optional<int> lines;
    TruncationMode mode;
    std::size_t keptCharacters;
  };
  const Case cases[] = {
      {"short text stays", "山海之间", 2, TruncationMode::tail, 4},
      {"two lines", han, 2, TruncationMode::tail, 2 * kMaxCharactersPerLine},
      {"a limit below one counts as one", han, 0, TruncationMode::tail, kMaxCharactersPerLine},
      {"no limit", han, std::nullopt, TruncationMode::tail, kMaxCharactersUnlimited},
      {"head", han, 1, TruncationMode::head, kMaxCharactersPerLine},
      {"middle", han, 1, TruncationMode::middle, kMaxCharactersPerLine},
      {"just at the bound", repeated("a", 2 * kMaxCharactersPerLine), 2, TruncationMode::tail,
       2 * kMaxCharactersPerLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bounded = boundedForLines(c.text, c.lines, c.mode);
    EXPECT_EQ(codePoints(bounded), c.keptCharacters);
    EXPECT_TRUE(runtime::isValidUtf8(bounded));
  }
}

TEST(TextBound, KeepsTheEndsTheTruncationShows) {
  const std::string text = "<" + repeated("中", 10000) + ">";
  EXPECT_EQ(boundedForLines(text, 1, TruncationMode::tail).front(), '<');
  EXPECT_EQ(boundedForLines(text, 1, TruncationMode::head).back(), '>');
  const auto middle = boundedForLines(text, 1, TruncationMode::middle);
  EXPECT_EQ(middle.front(), '<');
  EXPECT_EQ(middle.back(), '>');
}

TEST(TextBound, ATextViewKeepsNoMoreThanAnyTextShows) {
  const Text text(repeated("山海", 100000));
  EXPECT_EQ(codePoints(text.content), kMaxCharactersUnlimited);
  EXPECT_EQ(Text("山海之间").content, "山海之间");
}

}  // namespace
}  // namespace viewkit
