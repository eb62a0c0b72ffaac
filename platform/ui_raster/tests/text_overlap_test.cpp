// The overlap check on composited frames: texts whose ink shows in the same pixels are a screen
// problem; texts side by side, texts hidden under something opaque and invisible texts are not.
#include "platform/ui_raster/text_overlap.hpp"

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

namespace ui::text_overlap_test {
namespace {

using raster_test::descriptions;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::WidgetTester;

// Fully opaque, so a box in this colour counts as hiding the texts painted before it.
constexpr Color kWhite{0xFFFFFFFF};
// The faint and invisible cases below keep this RGB and change only the alpha.
constexpr Color kInk{0xFF191919};

// At font size 20 a full-width character advances 20 logical pixels, which the offsets in these
// tests rely on: two characters placed at x = 10 end at x = 50.
WidgetPtr label(const std::string& text, Color color = kInk) {
  return make<Text>(text, TextArgs{.style = TextStyle{.color = color, .fontSize = 20}});
}

// Children placed by their top-left corners on a white card.
WidgetPtr at(std::vector<std::pair<Offset, WidgetPtr>> children) {
  WidgetList placed;
  // List order is paint order, so a later child lies on the earlier ones and is the one a problem
  // names as lying on the other.
  for (auto& [where, child] : children)
    placed.push_back(make<Positioned>({.left = where.dx, .top = where.dy, .child = child}));
  return make<Align>(
      {.alignment = Alignment::topLeft(),
       .child = make<Container>(
           {.color = kWhite,
            .width = 400,
            .height = 300,
            .child = make<Stack>({.clipBehavior = Clip::none, .children = std::move(placed)})})});
}

TEST(TextOverlap, TextsPaintedOverEachOtherAreAProblemNamingBoth) {
  WidgetTester t;
  // An action run across a title: "全部移出" starts inside the title's third character.
  t.pumpWidget(at({{{10, 10}, label("十个字的标题很长很长")}, {{50, 10}, label("全部移出")}}));
  // The count returned and the problems filed are separate results of one call, so both are
  // checked.
  EXPECT_EQ(t.checkTextOverlap(), 1u);
  auto problems = t.takeScreenProblems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind(), ScreenProblemKind::overlappingText);
  EXPECT_THAT(problems[0].description(),
              HasSubstr("\"全部移出\" lies on \"十个字的标题很长很长\""));
  // Here the lower text comes first, whereas the description starts with the upper one.
  EXPECT_THAT(problems[0].where(),
              HasSubstr("texts \"十个字的标题很长很长\" and \"全部移出\" at ("));
}

TEST(TextOverlap, WhatShowsBothInksCounts) {
  struct Case {
    const char* name;
    WidgetPtr tree;
    std::size_t found;
  };
  // Large enough at the origin to span both labels of the cases that use it, so only its opacity
  // decides whether the lower text still shows.
  auto cover = [](Color color) {
    return make<SizedBox>(
        {.width = 200, .height = 60, .child = make<ColoredBox>({.color = color})});
  };
  // The boxes a pixel apart still intersect once each is grown by 2 for stray ink (8 to 52 and 49
  // to 93), so the zero must come from the ink. The scrim's opacity is about 0.5, below the 0.95
  // that hides. The faint text's 0.3 is scaled back up to a full unit of ink, while alpha 0 falls
  // under the 0.05 limit and leaves one visible text, too few to compare.
  const std::vector<Case> cases = {
      {"one on the other", at({{{10, 10}, label("Overlap")}, {{14, 12}, label("Overlap")}}), 1},
      {"side by side, boxes touching",
       make<Align>({.alignment = Alignment::topLeft(),
                    .child = make<Row>({.mainAxisSize = MainAxisSize::min,
                                        .children = {label("左边的字"), label("右边的字")}})}),
       0},
      {"lines of a column, boxes touching",
       make<Align>({.alignment = Alignment::topLeft(),
                    .child = make<Column>({.mainAxisSize = MainAxisSize::min,
                                           .children = {label("上面一行"), label("下面一行")}})}),
       0},
      {"a box a pixel apart", at({{{10, 10}, label("甲乙")}, {{51, 10}, label("丙丁")}}), 0},
      {"the lower one hidden by an opaque card",
       at({{{10, 10}, label("底下的字")}, {{0, 0}, cover(kWhite)}, {{12, 12}, label("上面的字")}}),
       0},
      {"the lower one under a translucent scrim",
       at({{{10, 10}, label("底下的字")},
           {{0, 0}, cover(Color(0x80000000))},
           {{12, 12}, label("上面的字", kWhite)}}),
       1},
      {"a faint text on another",
       at({{{10, 10}, label("底下的字")}, {{12, 12}, label("上面的字", Color(0x4D191919))}}), 1},
      {"an invisible text on another",
       at({{{10, 10}, label("底下的字")}, {{12, 12}, label("上面的字", Color(0x00191919))}}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tester for each case keeps one case's problems out of the next one's count.
    WidgetTester t;
    t.pumpWidget(c.tree);
    EXPECT_EQ(t.checkTextOverlap(), c.found);
    EXPECT_EQ(t.takeScreenProblems().size(), c.found);
  }
}

TEST(TextOverlap, OnlyThePairsWhoseInkMeetsAreNamed) {
  WidgetTester t;
  // The box of the spaced text covers where the other two cross, but its ink lies further on.
  t.pumpWidget(at({{{10, 10}, label("一二三四五")},
                   {{0, 0}, label("            点")},
                   {{14, 12}, label("重叠")}}));
  // The crossing ink lies inside the common box of all three pairs, so each pair is replayed
  // alone. Without the third text, the two pairs holding the spaced text have no shared ink left.
  EXPECT_EQ(t.checkTextOverlap(), 1u);
  EXPECT_THAT(descriptions(t.takeScreenProblems()),
              ElementsAre(HasSubstr("\"重叠\" lies on \"一二三四五\"")));
}

TEST(TextOverlap, TheScreenshotRunsTheCheck) {
  raster_test::TempDir dir;
  WidgetTester t;
  t.pumpWidget(at({{{10, 10}, label("Title")}, {{13, 10}, label("Title")}}));
  // No explicit check is called here, so the problem found below can only come from taking the
  // screenshot.
  t.screenshot((dir.path() / "shot.png").string());
  EXPECT_THAT(descriptions(t.takeScreenProblems()), ElementsAre(HasSubstr("lies on \"Title\"")));
}

TEST(TextOverlap, ChecksOffFindNothingToReport) {
  WidgetTester t;
  t.pumpWidget(at({{{10, 10}, label("Title")}, {{13, 10}, label("Title")}}));
  // Switched off only after the frame is pumped, since the finder below still needs that frame.
  DebugChecksScope off(false);
  EXPECT_EQ(t.checkTextOverlap(), 0u);
  EXPECT_THAT(descriptions(t.takeScreenProblems()), IsEmpty());
  // The switch silences the reporting check, not the search itself, which still finds the pair.
  EXPECT_EQ(findOverlappingTexts(t.binding()).size(), 1u);
}

}  // namespace
}  // namespace ui::text_overlap_test
