// The screen checks of views: fixed-size views squeezed by what they are offered, texts cut
// through a line; and the layouts that keep them from happening (whole lines ending in an
// ellipsis, pictures that keep their size beside a long text). The test text engine makes every
// character one em wide and one em high; these views use 10-point text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/shapes.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/tests/view_test_support.hpp"
#include "platform/viewkit/text.hpp"

namespace {

using ui::Rect;
using ui::ScreenProblemKind;
using viewkit::AnyView;
using viewkit::Font;
using viewkit::HStack;
using viewkit::Image;
using viewkit::Text;
using viewkit::VStack;
using viewkit::testing::find;
using viewkit::testing::showView;
using viewkit::testing::tagged;

Image star() {
  auto pixels = std::make_shared<const ui::Bitmap>(12, 12, std::vector<std::uint8_t>(12 * 12 * 4));
  return Image::fromBitmap(pixels);
}

class ScreenChecksTest : public ::testing::Test {
 protected:
  void show(AnyView view, ui::Size proposal) {
    showView(tester, AnyView(tagged(std::move(view), "root")).font(Font::system(10)), proposal);
  }
  Rect rect(const std::string& tag) { return tester.getRect(find(tag)); }
  const ui::Text& textIn(const std::string& tag) {
    return tester.widget<ui::Text>(
        ui::testing::find::descendant(find(tag), ui::testing::find::byType<ui::Text>()));
  }
  std::vector<ScreenProblemKind> problemKinds() {
    std::vector<ScreenProblemKind> kinds;
    for (const auto& problem : tester.takeScreenProblems()) kinds.push_back(problem.kind());
    return kinds;
  }
  ui::DebugChecksScope checks;
  ui::testing::WidgetTester tester;
};

TEST_F(ScreenChecksTest, FixedImagesKeepTheirSizeBesideALongText) {
  // A rating row: three stars and a text far longer than the row.
  show(HStack(viewkit::VerticalAlignment::center, 0,
              {tagged(star(), "s1"), tagged(star(), "s2"), tagged(star(), "s3"),
               tagged(AnyView(Text("a rating text much longer than the row")).lineLimit(1),
                      "rating")}),
       {100, 20});
  for (const char* s : {"s1", "s2", "s3"}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(rect(s).width(), 12);
    EXPECT_EQ(rect(s).height(), 12);
  }
  EXPECT_EQ(rect("rating").left, 36);
  EXPECT_LE(rect("rating").right, 100);
  // Measured at nothing and at a long side on the way, the stars are not reported.
  EXPECT_TRUE(problemKinds().empty());
}

TEST_F(ScreenChecksTest, AFixedSizeViewGivenLessThanItsSizeIsSqueezed) {
  struct Case {
    const char* name;
    AnyView view;
    ui::Size proposal;
    bool squeezed;
  };
  const Case cases[] = {
      {"fixed text that fits", AnyView(Text("abcd")).fixedSize(), {40, 20}, false},
      {"fixed text too wide", AnyView(Text("abcdef")).fixedSize(), {30, 20}, true},
      {"fixed width only, short height",
       AnyView(Text("abc")).fixedSize(true, false),
       {40, 15},
       false},
      {"a fixed frame too high",
       AnyView(Text("ab")).frame({.width = 20, .height = 30}),
       {40, 20},
       true},
      {"a fixed frame that fits",
       AnyView(Text("ab")).frame({.width = 20, .height = 30}),
       {40, 30},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show(c.view, c.proposal);
    const auto kinds = problemKinds();
    if (c.squeezed) {
      EXPECT_NE(std::find(kinds.begin(), kinds.end(), ScreenProblemKind::squeezedView),
                kinds.end());
    } else {
      EXPECT_TRUE(kinds.empty());
    }
  }
}

TEST_F(ScreenChecksTest, ATextWithoutALineLimitShowsWholeLinesEndingInAnEllipsis) {
  // "aaaa bbbb cccc dddd" wraps to four lines of 40 points; 25 points hold two whole lines.
  show(tagged(Text("aaaa bbbb cccc dddd"), "t"), {40, 25});
  EXPECT_EQ(textIn("t").maxLines, 2);
  EXPECT_EQ(textIn("t").overflow, ui::TextOverflow::ellipsis);
  EXPECT_EQ(rect("t").height(), 20);
  EXPECT_TRUE(problemKinds().empty());
  // With room for all of it, nothing is cut.
  show(tagged(Text("aaaa bbbb cccc dddd"), "t"), {40, 100});
  EXPECT_EQ(textIn("t").maxLines, std::nullopt);
  EXPECT_EQ(rect("t").height(), 40);
  EXPECT_TRUE(problemKinds().empty());
}

TEST_F(ScreenChecksTest, FixedViewsLongerThanTheirStackOverflowIt) {
  // Each star keeps its 12 points; together they pass the 30 the row is offered.
  show(HStack(viewkit::VerticalAlignment::center, 0, {star(), star(), star()}), {30, 20});
  const auto problems = tester.takeScreenProblems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems.front().kind(), ScreenProblemKind::overflow);
  EXPECT_NE(problems.front().description().find("overflowed by 6.0"), std::string::npos);
}

TEST_F(ScreenChecksTest, ChildrenThatPassTheirStackOverflowItOnceOnEitherAxis) {
  auto box = [](double width, double height) {
    return AnyView(viewkit::Rectangle().fill(ui::Color(0xFF336699)))
        .frame({.width = width, .height = height});
  };
  struct Case {
    const char* name;
    AnyView view;
    ui::Size proposal;
    // What the one problem says; empty when there is none.
    const char* says;
  };
  const Case cases[] = {
      {"a star in a row too low",
       HStack(viewkit::VerticalAlignment::center, 0, {star()}),
       {20, 8},
       "A HStack overflowed by 4.0 pixels on the vertical axis."},
      {"a fixed text wider than its column",
       VStack(viewkit::HorizontalAlignment::leading, 0,
              {Text("ab"), AnyView(Text("abcdef")).fixedSize()}),
       {40, 40},
       "A VStack overflowed by 20.0 pixels on the horizontal axis."},
      {"a row too long and too low",
       HStack(viewkit::VerticalAlignment::center, 0, {box(30, 30), box(30, 30)}),
       {50, 20},
       "A HStack overflowed by 10.0 pixels on the right and by 10.0 pixels on the "
       "vertical axis."},
      // A cell of 172 points in a row under a title in a 76-point widget: the row is given what
      // is left under the title and its cell passes it.
      {"a tall cell under a title",
       AnyView(VStack(viewkit::HorizontalAlignment::leading, 3,
                      {AnyView(Text("title")).lineLimit(1),
                       HStack(viewkit::VerticalAlignment::center, 4, {box(172, 172)})}))
           .frame({.width = 300, .height = 76}),
       {300, 76},
       "A HStack overflowed by 109.0 pixels on the vertical axis."},
      // A clip takes its child's size, so the row still sees (and reports) it.
      {"a clipped fixed picture in a row",
       HStack(viewkit::VerticalAlignment::center, 0,
              {AnyView(star()).clipShape(viewkit::ClipShape::roundedRectangle(2))}),
       {20, 8},
       "A HStack overflowed by 4.0 pixels on the vertical axis."},
      {"a layer larger than its ZStack",
       viewkit::ZStack(viewkit::ViewList{box(10, 10), box(60, 30)}),
       {40, 40},
       "A ZStack overflowed by 20.0 pixels on the horizontal axis."},
      {"children that fit",
       HStack(viewkit::VerticalAlignment::center, 0, {box(30, 20), star()}),
       {50, 20},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh render objects for each case: one reports a problem once until it is free of it.
    show(tagged(c.view, c.name), c.proposal);
    const auto problems = tester.takeScreenProblems();
    if (*c.says == '\0') {
      EXPECT_TRUE(problems.empty());
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front().kind(), ScreenProblemKind::overflow);
    EXPECT_EQ(problems.front().description(), c.says);
  }
}

TEST_F(ScreenChecksTest, ATextWithNoRoomForAWholeLineIsCut) {
  show(tagged(Text("aaaa bbbb"), "t"), {40, 6});
  const auto problems = tester.takeScreenProblems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems.front().kind(), ScreenProblemKind::cutText);
  EXPECT_NE(problems.front().description().find("no room for a whole line"), std::string::npos);
}

TEST_F(ScreenChecksTest, TrialMeasurementsOfAStackReportNothing) {
  // The column measures its texts at no height first; only the final layout counts.
  show(VStack(viewkit::HorizontalAlignment::leading, 0,
              {Text("first line"), Text("second line"), AnyView(Text("fixed")).fixedSize()}),
       {120, 100});
  EXPECT_TRUE(problemKinds().empty());
}

}  // namespace
