// The fixed-size modifier and the text's minimum scale factor, with exact sizes (the test text
// engine makes every character one em wide; these views use 10-point text).
#include <gtest/gtest.h>

#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/tests/view_test_support.hpp"
#include "platform/viewkit/text.hpp"

namespace {

using ui::Rect;
using viewkit::AnyView;
using viewkit::Font;
using viewkit::HStack;
using viewkit::Text;
using viewkit::testing::find;
using viewkit::testing::showView;
using viewkit::testing::tagged;

class FixedSizeTest : public ::testing::Test {
 protected:
  void show(AnyView view, ui::Size proposal) {
    showView(tester, AnyView(tagged(std::move(view), "root")).font(Font::system(10)), proposal);
  }
  Rect rect(const std::string& tag) { return tester.getRect(find(tag)); }
  const ui::Text& textIn(const std::string& tag) {
    return tester.widget<ui::Text>(
        ui::testing::find::descendant(find(tag), ui::testing::find::byType<ui::Text>()));
  }
  ui::testing::WidgetTester tester;
};

TEST_F(FixedSizeTest, AFixedViewKeepsItsLengthInAStackEvenBesideAHigherPriority) {
  show(HStack(viewkit::VerticalAlignment::center, 0,
              {tagged(AnyView(Text("1234")).fixedSize(), "fixed"),
               tagged(AnyView(Text("abcdefghij")).lineLimit(1).layoutPriority(1), "long")}),
       {80, 20});
  EXPECT_EQ(rect("fixed"), Rect::fromLTWH(0, 0, 40, 10));
  EXPECT_EQ(rect("long"), Rect::fromLTWH(40, 0, 40, 10));
}

TEST_F(FixedSizeTest, AFixedViewOverflowsWhatItIsOfferedOnItsFixedAxesOnly) {
  show(AnyView(Text("abcdef")).fixedSize(), {30, 100});
  EXPECT_EQ(rect("root").width(), 60);
  EXPECT_EQ(rect("root").height(), 10);
  // Squeezed: the screen checks say so.
  const auto problems = tester.takeScreenProblems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems.front().kind(), ui::ScreenProblemKind::squeezedView);
  // Fixed horizontally only: the height stays within the proposal's bounds.
  show(AnyView(Text("abcdef")).fixedSize(true, false), {30, 100});
  EXPECT_EQ(rect("root").width(), 60);
}

TEST_F(FixedSizeTest, AOneLineTextShrinksToItsMinimumScaleBeforeItIsCut) {
  struct Case {
    double offered;
    double factor;
    double fontSize;
    double width;
  };
  const Case cases[] = {
      {120, 0.5, 10, 100},  // fits: unchanged
      {80, 0.5, 8, 80},     // shrinks just enough
      {30, 0.5, 5, 30},     // half size, then cut
      {80, 1, 10, 80},      // no factor: cut at full size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offered);
    show(tagged(AnyView(Text("abcdefghij")).lineLimit(1).minimumScaleFactor(c.factor), "t"),
         {c.offered, 40});
    EXPECT_EQ(textIn("t").style->fontSize, c.fontSize);
    EXPECT_EQ(rect("t").width(), c.width);
  }
}

}  // namespace
