// The legibility check on composited frames: texts too faint against what lies under them are
// screen problems; covered, faint-by-design and backgroundless texts are left alone.
#include "platform/ui_raster/legibility.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui_raster/tests/raster_test_support.hpp"

namespace ui::legibility_test {
namespace {

using raster_test::descriptions;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::WidgetTester;

constexpr Color kWhite{0xFFFFFFFF};
constexpr Color kNearWhite{0xFFFAFAFA};
constexpr Color kInk{0xFF191919};

// The style's faintByDesign is touched only when asked for, so an ordinary label keeps whatever
// default TextStyle gives it. The font size of 20 matters to the geometry below: each character
// takes a 20 pixel cell.
WidgetPtr label(const std::string& text, Color color, bool faint = false) {
  TextStyle style{.color = color, .fontSize = 20};
  if (faint) style.faintByDesign = true;
  return make<Text>(text, TextArgs{.style = style});
}

// A card of `background` at the top-left with the child on it.
WidgetPtr card(Color background, WidgetPtr child) {
  // Top-left alignment puts the card's corner, and with it the text, at the view's origin. The
  // expected "(0.0, 0.0)" and the cover rectangles further down both depend on that.
  return make<Align>(
      {.alignment = Alignment::topLeft(),
       .child = make<Container>(
           {.color = background, .width = 300, .height = 100, .child = std::move(child)})});
}

// The check returns how many problems it found and also files them with the tester, where
// takeScreenProblems picks them up. The 1.04 follows from relative luminance: white is 1 and
// #FAFAFA about 0.956, so (1 + 0.05) / (0.956 + 0.05) is roughly 1.04.
TEST(Legibility, WhiteOnNearWhiteIsAProblemNamingTheTextAndBothColours) {
  WidgetTester t;
  t.pumpWidget(card(kNearWhite, label("Save", kWhite)));
  EXPECT_EQ(t.checkLegibility(), 1u);
  auto problems = t.takeScreenProblems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind(), ScreenProblemKind::unreadableText);
  EXPECT_THAT(problems[0].description(),
              HasSubstr("\"Save\" in #FFFFFF on #FAFAFA has a contrast of 1.04:1"));
  EXPECT_THAT(problems[0].where(), HasSubstr("text \"Save\" at (0.0, 0.0)"));
}

TEST(Legibility, ReadableAndBarelyReadableTextsAreNot) {
  WidgetTester t;
  t.pumpWidget(card(kWhite, label("Ink", kInk)));
  EXPECT_EQ(t.checkLegibility(), 0u);
  // #B3B3B3 on white is 2.1:1: poor, but above the bar.
  t.pumpWidget(card(kWhite, label("Grey", Color(0xFFB3B3B3))));
  // Pumping again replaced the first card, so this count concerns the grey text alone.
  EXPECT_EQ(t.checkLegibility(), 0u);
}

TEST(Legibility, ATextAtReducedOpacityIsJudgedAsPainted) {
  WidgetTester t;
  // Dark ink at 10% opacity on white reaches the screen as #E7E7E7.
  t.pumpWidget(card(kWhite, make<Opacity>({.opacity = 0.1, .child = label("Faded", kInk)})));
  // Pumping a frame files nothing by itself; the problem appears only once the check runs. An
  // empty list here also proves that the entry matched below came from that check.
  EXPECT_THAT(descriptions(t.takeScreenProblems()), IsEmpty());
  EXPECT_EQ(t.checkLegibility(), 1u);
  EXPECT_THAT(descriptions(t.takeScreenProblems()),
              ::testing::ElementsAre(HasSubstr("\"Faded\" in #E7E7E7 on #FFFFFF")));
}

TEST(Legibility, AFaintByDesignTextIsNotAProblem) {
  WidgetTester t;
  // A disabled control's label, faint on purpose, beside one that is not.
  t.pumpWidget(card(kWhite, make<Opacity>({.opacity = 0.1,
                                           .child = make<Column>({.children = {
                                                                      label("Disabled", kInk, true),
                                                                      label("Broken", kInk),
                                                                  }})})));
  // Both labels share the same ink, opacity and background, so the flag is the only thing that can
  // separate them.
  EXPECT_EQ(t.checkLegibility(), 1u);
  EXPECT_THAT(descriptions(t.takeScreenProblems()),
              ::testing::ElementsAre(HasSubstr("\"Broken\"")));
}

TEST(Legibility, CoveredHiddenAndBackgroundlessTextsAreNotJudged) {
  struct Case {
    const char* name;
    WidgetPtr tree;
  };
  // The stack paints its later child on top, so the ink box hides the part of the text that
  // `cover` spans. White on near-white is reported when visible, which means a count of zero comes
  // from the covering and not from good contrast.
  auto overText = [](Rect cover) {
    return card(kNearWhite,
                make<Stack>({.children = {
                                 label("Hidden", kWhite),
                                 make<Positioned>({.left = cover.left,
                                                   .top = cover.top,
                                                   .width = cover.width(),
                                                   .height = cover.height(),
                                                   .child = make<ColoredBox>({.color = kInk})}),
                             }}));
  };
  // "Hidden" is 6 cells of 20 pixels: 120 x 20.
  const std::vector<Case> cases = {
      {"covered by an opaque box", overText(Rect::fromLTWH(0, 0, 200, 40))},
      {"more than half covered", overText(Rect::fromLTWH(0, 0, 70, 40))},
      {"over nothing opaque",
       make<Align>({.alignment = Alignment::topLeft(), .child = label("Air", kWhite)})},
      {"mostly off the view",
       make<Stack>(
           {.clipBehavior = Clip::none,
            .children = {make<Positioned>(
                {.left = 760, .top = 0, .child = card(kNearWhite, label("Faraway", kWhite))})}})},
  };
  // The 70 pixel box hides 70 of the text's 120 pixels, about 58%. "Faraway" has 7 cells, so it
  // runs from x = 760 to 900.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tester for each case keeps one tree's problems from being counted against the next.
    WidgetTester t;
    t.pumpWidget(c.tree);
    EXPECT_EQ(t.checkLegibility(), 0u);
    EXPECT_THAT(descriptions(t.takeScreenProblems()), IsEmpty());
  }
  // Less than half covered, it is judged.
  WidgetTester t;
  // Here 40 of 120 pixels are hidden, a third, so the text still counts as visible.
  t.pumpWidget(overText(Rect::fromLTWH(0, 0, 40, 40)));
  EXPECT_EQ(t.checkLegibility(), 1u);
  t.takeScreenProblems();
}

TEST(Legibility, TheScreenshotRunsTheCheck) {
  raster_test::TempDir dir;
  WidgetTester t;
  t.pumpWidget(card(kNearWhite, label("Save", kWhite)));
  // No call to checkLegibility is made in this test: taking the screenshot must both write the
  // file and file the problem, exactly once.
  t.screenshot((dir.path() / "shot.png").string());
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "shot.png"));
  EXPECT_THAT(descriptions(t.takeScreenProblems()),
              ::testing::ElementsAre(HasSubstr("#FFFFFF on #FAFAFA")));
}

TEST(Legibility, ChecksOffFindNothingToReport) {
  WidgetTester t;
  t.pumpWidget(card(kNearWhite, label("Save", kWhite)));
  // The same card yields one problem in the first test, so the zero below is due to this switch
  // alone. It is set after the pump, so the frame itself is built with the checks as they were.
  DebugChecksScope off(false);
  EXPECT_EQ(t.checkLegibility(), 0u);
  EXPECT_THAT(descriptions(t.takeScreenProblems()), IsEmpty());
  // The finder itself still sees it (a tool may ask).
  EXPECT_EQ(findIllegibleTexts(t.binding()).size(), 1u);
}

}  // namespace
}  // namespace ui::legibility_test
