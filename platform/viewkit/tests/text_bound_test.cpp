/*
 * Checks how much of a very long text is kept at each stage: when a string is cut for a line
 * limit, when a text view is built, when the capacity of a box is worked out, and when a text
 * without a limit is laid out in a stack. The inputs run to 200,000 characters, and results are
 * counted in code points, not bytes. The last test ties the stages together by comparing the
 * laid-out string with the capacity computed for the whole box.
 */
#include "platform/viewkit/text_bound.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "platform/runtime/text.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/tests/view_test_support.hpp"
#include "platform/viewkit/text.hpp"

namespace viewkit {
namespace {

// The count is of pieces, not characters: two characters repeated 40 times give 80.
std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 continue a character. "山海"
// is six bytes, four of them continuations, so it counts as 2.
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
    // The count looks at leading bytes only, so a character cut short after its first byte would
    // still be counted; the validity check catches that.
    EXPECT_TRUE(runtime::isValidUtf8(bounded));
  }
}

TEST(TextBound, KeepsTheEndsTheTruncationShows) {
  // The two markers occur once each, at the very ends, so the one that survives shows which end a
  // mode kept.
  const std::string text = "<" + repeated("中", 10000) + ">";
  EXPECT_EQ(boundedForLines(text, 1, TruncationMode::tail).front(), '<');
  EXPECT_EQ(boundedForLines(text, 1, TruncationMode::head).back(), '>');
  const auto middle = boundedForLines(text, 1, TruncationMode::middle);
  EXPECT_EQ(middle.front(), '<');
  EXPECT_EQ(middle.back(), '>');
}

TEST(TextBound, ATextViewKeepsNoMoreThanAnyTextShows) {
  // The view gets no line limit here: its content is already cut to the unlimited bound once it is
  // constructed.
  const Text text(repeated("山海", 100000));
  EXPECT_EQ(codePoints(text.content), kMaxCharactersUnlimited);
  EXPECT_EQ(Text("山海之间").content, "山海之间");
}

TEST(TextBound, ABoxShowsNoMoreThanItsLinesOfItsNarrowestCharacters) {
  constexpr auto kUnbounded = std::numeric_limits<std::size_t>::max();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double width, height, fontSize;
    std::size_t characters;
  };
  // Partial characters and lines are dropped before the one is added: 40 / 7.5 is 5.33, so 5 + 1 =
  // 6 lines. A height of 2 gives 0 + 1 lines, and a width of 0 gives 0 + 1 characters.
  const Case cases[] = {
      // 100 / 2.5 + 1 characters a line, 40 / 7.5 + 1 lines.
      {"a box", 100, 40, 10, 41 * 6},
      {"no width keeps a character a line", 0, 40, 10, 1 * 6},
      {"a box lower than a line keeps one line", 100, 2, 10, 41 * 1},
      {"no end to the height", 100, inf, 10, kUnbounded},
      {"no end to the width", inf, 40, 10, kUnbounded},
      {"no font size", 100, 40, 0, kUnbounded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(charactersWithin(c.width, c.height, c.fontSize), c.characters);
  }
}

// A text without a line limit beside another view in a stack, which measures it at no width and
// at a million points before it gives it its share of the box.
TEST(TextBound, ATextWithoutALineLimitIsLaidOutNoLongerThanItsBoxCanShow) {
  ui::testing::WidgetTester tester;
  const auto show = [&](const std::string& title) {
    testing::showView(
        tester,
        VStack(HorizontalAlignment::leading, 0,
               ViewList{testing::tagged(Text(title), "title"), Text("评分").lineLimit(1)})
            .font(Font::system(10)),
        {100, 40});
  };
  const auto laidOut = [&]() -> const ui::Text& {
    return tester.widget<ui::Text>(ui::testing::find::descendant(
        testing::find("title"), ui::testing::find::byType<ui::Text>()));
  };
  show(repeated("山海", 100000));
  // Copied, because the next show puts another text under the same tag and the reference belongs
  // to the widget being replaced.
  const std::optional<std::string> longText = laidOut().data;
  const std::optional<int> longLines = laidOut().maxLines;
  const ui::Rect longBox = tester.getRect(testing::find("title"));
  ASSERT_TRUE(longText);
  // The limit is for the whole box, 41 * 6 = 246 characters; the title shares that height with the
  // line below it, so this is an upper bound.
  EXPECT_LE(codePoints(*longText), charactersWithin(100, 40, 10));
  // It takes the box and the lines a text a little longer than the box takes.
  show(repeated("山海", 40));
  EXPECT_EQ(longLines, laidOut().maxLines);
  // Two empty limits would also compare equal above, so this makes sure that a limit was really
  // set.
  EXPECT_TRUE(longLines);
  EXPECT_EQ(longBox, tester.getRect(testing::find("title")));
}

}  // namespace
}  // namespace viewkit
