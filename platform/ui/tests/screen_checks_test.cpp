/*
 * Checks that laying out a widget tree records what a user would see go wrong: rows and columns
 * overflowing their box, and texts cut with no sign of it. Each test but the last pumps small
 * trees through a WidgetTester, then either takes the recorded problems, which empties the
 * tester's list, or lets the tester go out of scope to see what untaken ones do. The expected
 * amounts follow from fixed child sizes and the fixed text engine. Both the checks' on/off setting
 * and the one that makes untaken problems fail a test reach beyond one tester, so a test that
 * changes them puts them back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui::screen_checks_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::WidgetTester;

WidgetPtr box(double w, double h) { return make<SizedBox>({.width = w, .height = h}); }
// The Align lets its child be smaller than the view. Without it the sizes the cases ask for would
// give way to the tester's own, and the overflow amounts would no longer hold.
WidgetPtr topLeft(WidgetPtr child) {
  return make<Align>({.alignment = Alignment::topLeft(), .child = std::move(child)});
}

// A widget of the app's own, to show up in the creator chain.
class PriceTag : public StatelessWidget {
 public:
  WidgetPtr build(BuildContext&) const override {
    // The children need 60 + 52.5 = 112.5 pixels in a box of 100, so the row overflows by 12.5.
    // The half pixel also shows that the report keeps a decimal.
    return make<SizedBox>({.width = 100,
                           .height = 20,
                           .child = make<Row>({.children = {box(60, 10), box(52.5, 10)}})});
  }
};

// Measures its child in too little room first, then lays it out in enough: a parent trying
// sizes.
class RenderTrialBox : public RenderProxyBox {
 public:
  void performLayout() override {
    if (!child()) return;
    // Tight constraints force the child to 50 by 10 whatever it needs, so a row of 80 overflows in
    // this pass.
    child()->layout(BoxConstraints::tightFor(50, 10), true);
    // The last layout is the one that counts: the size set below comes from it, and so must any
    // problem reported.
    child()->layout(constraints().loosen(), true);
    setSize(constraints().constrain(child()->size()));
  }
};
struct TrialBoxArgs {
  KeyPtr key = {};
  WidgetPtr child = {};
};
class TrialBox : public SingleChildWidgetWith<TrialBoxArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    return std::make_unique<RenderTrialBox>();
  }
};

// Turns the problems into plain strings, so that one ElementsAre checks both how many there are
// and what they say, and a failure prints the texts.
std::vector<std::string> descriptions(const std::vector<ScreenProblem>& problems) {
  std::vector<std::string> out;
  for (const auto& p : problems) out.push_back(p.description());
  return out;
}

TEST(ScreenChecks, AnOverflowingRowIsReportedOnceWithItsSideAmountAndCreators) {
  WidgetTester t;
  t.pumpWidget(topLeft(make<PriceTag>()));
  auto problems = t.takeScreenProblems();
  // An assertion rather than an expectation, because the lines below index the first element.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind(), ScreenProblemKind::overflow);
  EXPECT_THAT(problems[0].description(),
              HasSubstr("A RenderFlex overflowed by 12.5 pixels on the right."));
  EXPECT_THAT(problems[0].description(),
              HasSubstr("A Row overflowed by 12.5 pixels on the horizontal axis."));
  // The chain runs from the innermost creator outwards, so the app's own PriceTag comes after the
  // framework widgets it built.
  EXPECT_THAT(problems[0].where(), HasSubstr("RenderFlex, at Row \u2190 SizedBox \u2190 PriceTag"));
  // Later frames that keep the overflow do not repeat it.
  t.renderObject(testing::find::byType<Row>()).markNeedsLayout();
  // The row was marked dirty, so this frame really lays it out again and meets the same 12.5
  // pixels. Without the mark an empty result would prove nothing.
  t.pump();
  EXPECT_TRUE(t.takeScreenProblems().empty());
  // The row and its box stay as they were laid out: release behaviour does not change.
  EXPECT_EQ(t.getSize(testing::find::byType<Row>()), (Size{100, 20}));
}

TEST(ScreenChecks, AColumnNamesTheBottomAndRtlRowsTheLeft) {
  WidgetTester t;
  // Two boxes of 20 stacked in a height of 30 pass the bottom by 40 - 30 = 10.
  t.pumpWidget(
      topLeft(make<SizedBox>({.width = 50,
                              .height = 30,
                              .child = make<Column>({.children = {box(10, 20), box(10, 20)}})})));
  // Taking the column's problem here also clears the way for the next tree, whose check expects
  // exactly one entry.
  EXPECT_THAT(descriptions(t.takeScreenProblems()),
              ElementsAre(HasSubstr("overflowed by 10.0 pixels on the bottom")));
  // The same sum on the horizontal axis. A right-to-left row starts at the right edge, so the 10
  // pixels too many stick out on the left.
  t.pumpWidget(
      topLeft(make<SizedBox>({.width = 30,
                              .height = 30,
                              .child = make<Row>({.textDirection = TextDirection::rtl,
                                                  .children = {box(20, 5), box(20, 5)}})})));
  EXPECT_THAT(descriptions(t.takeScreenProblems()),
              ElementsAre(HasSubstr("overflowed by 10.0 pixels on the left")));
}

TEST(ScreenChecks, ATrialLayoutThatTheFinalOneReplacesReportsNothing) {
  WidgetTester t;
  // The row needs 40 + 40 = 80. It overflows the trial width of 50 by 30, then fits the loosened
  // constraints of the second layout.
  t.pumpWidget(
      topLeft(make<TrialBox>({.child = make<Row>({.mainAxisSize = MainAxisSize::min,
                                                  .children = {box(40, 10), box(40, 10)}})})));
  EXPECT_TRUE(t.takeScreenProblems().empty());
  // With MainAxisSize::min the row shrinks to its children, so a width of 80 shows that the final
  // layout, not the trial of 50, is in force.
  EXPECT_EQ(t.getSize(testing::find::byType<Row>()), (Size{80, 10}));
}

TEST(ScreenChecks, AnOverflowThatWentAwayAndCameBackIsReportedAgain) {
  WidgetTester t;
  // The trees differ in nothing but the box width around a child of 40: 30 overflows by 10, 50
  // fits, and 20 overflows by 20.
  auto tree = [](double width) {
    return topLeft(make<SizedBox>(
        {.width = width, .height = 10, .child = make<Row>({.children = {box(40, 10)}})}));
  };
  t.pumpWidget(tree(30));
  EXPECT_EQ(t.takeScreenProblems().size(), 1u);
  t.pumpWidget(tree(50));
  EXPECT_TRUE(t.takeScreenProblems().empty());
  // The frame that fitted in between is what makes this a new overflow; one that merely lasts is
  // not repeated, as the first test shows.
  t.pumpWidget(tree(20));
  EXPECT_THAT(descriptions(t.takeScreenProblems()), ElementsAre(HasSubstr("by 20.0 pixels")));
}

// One row of the table below. A height of nullopt leaves the height to the text itself, so only
// the width or maxLines can cut it.
struct CutTextCase {
  const char* name;
  double width;
  std::optional<double> height;
  TextArgs args;
  // Empty: no problem.
  const char* expected;
};

// The text is 11 x 14 = 154 pixels wide. A width of 100 holds 7 cells, so it wraps after "Hello"
// into two lines, 28 high: a height of 28 fits them and 20 cuts the second. Unwrapped, it is 154 -
// 100 = 54 too wide. Ellipsis, fade and visible overflow report nothing, though the text has just
// as little room.
TEST(ScreenChecks, ClippedTexts) {
  // The fixed engine: 14-pixel cells, 14-pixel lines; "Hello world" is 11 cells wide.
  const std::vector<CutTextCase> cases = {
      {"fits", 200, std::nullopt, {}, ""},
      {"wraps onto a second line that fits", 100, 28, {}, ""},
      {"no room for a whole line", 200, 10, {}, "no room for a whole line"},
      {"a wrapped line past its height", 100, 20, {}, "1 of its 2 lines lie past its height"},
      {"a line wider than its box",
       100,
       std::nullopt,
       {.softWrap = false},
       "a line is 54.0 pixels wider than its box"},
      {"lines past maxLines",
       100,
       std::nullopt,
       {.maxLines = 1},
       "lines past its 1 line are dropped"},
      {"an ellipsis shows the cut",
       100,
       std::nullopt,
       {.overflow = TextOverflow::ellipsis, .maxLines = 1},
       ""},
      {"a fade shows the cut", 100, 10, {.overflow = TextOverflow::fade}, ""},
      {"a visible overflow is not cut",
       100,
       std::nullopt,
       {.softWrap = false, .overflow = TextOverflow::visible},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh tester for each case keeps one case's problems from being counted in the next.
    WidgetTester t;
    t.pumpWidget(topLeft(make<SizedBox>(
        {.width = c.width, .height = c.height, .child = make<Text>("Hello world", c.args)})));
    auto problems = t.takeScreenProblems();
    // An empty expectation means that no problem at all may be reported, not that any text will
    // match.
    if (std::string(c.expected).empty()) {
      EXPECT_THAT(descriptions(problems), ::testing::IsEmpty());
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind(), ScreenProblemKind::cutText);
    EXPECT_THAT(problems[0].description(), HasSubstr("A text is cut without an ellipsis"));
    EXPECT_THAT(problems[0].description(), HasSubstr(c.expected));
    EXPECT_THAT(problems[0].where(),
                HasSubstr("\"Hello world\", RenderParagraph, at RichText \u2190 Text"));
  }
}

// An ellipsis shows the text goes on, but not when it is all that shows.
TEST(ScreenChecks, ATextCutToNothingButItsEllipsis) {
  struct Case {
    const char* name;
    const char* text;
    double width;
    bool reported;
  };
  // The fixed engine: 14-pixel cells, the ellipsis one of them.
  const Case cases[] = {
      {"the first letter and the ellipsis", "Hello world", 28, false},
      {"the ellipsis alone", "Hello world", 20, true},
      {"one letter that fits", "H", 20, false},
      {"a text that is an ellipsis", "\u2026", 14, false},
      {"nothing but spaces", "      ", 20, false},
  };
  // A width of 28 holds two cells, a letter and the ellipsis. A width of 20 holds one, which the
  // ellipsis takes, so no letter of "Hello world" is left. "H" and the lone ellipsis need 14 and
  // are not cut, and six spaces lose nothing that could be seen.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester t;
    t.pumpWidget(topLeft(make<SizedBox>(
        {.width = c.width,
         .child = make<Text>(c.text, {.overflow = TextOverflow::ellipsis, .maxLines = 1})})));
    const auto problems = t.takeScreenProblems();
    if (!c.reported) {
      EXPECT_THAT(descriptions(problems), ::testing::IsEmpty());
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind(), ScreenProblemKind::cutText);
    EXPECT_THAT(problems[0].description(), HasSubstr("cut to nothing but its ellipsis"));
    EXPECT_THAT(problems[0].where(), HasSubstr("\"Hello world\", RenderParagraph"));
  }
}

TEST(ScreenChecks, AProblemTheTestDidNotTakeFailsIt) {
  // The tester lives inside the statement, so it is destroyed while the macro is listening. The
  // macro wants exactly one non-fatal failure that contains the text.
  EXPECT_NONFATAL_FAILURE(
      {
        WidgetTester t;
        t.pumpWidget(topLeft(make<PriceTag>()));
      },
      "Screen problem that the test did not take (overflow): A RenderFlex overflowed by 12.5 "
      "pixels on the right.");
}

TEST(ScreenChecks, AProgramThatReportsOnlyIsNotFailed) {
  // A static setting, not one of a single tester, so it has to be set back to true below or later
  // tests would let untaken problems pass.
  WidgetTester::setUntakenScreenProblemsFail(false);
  {
    // The inner block ends the tester's life while the setting is still false.
    WidgetTester t;
    t.pumpWidget(topLeft(make<PriceTag>()));
  }
  WidgetTester::setUntakenScreenProblemsFail(true);
}

TEST(ScreenChecks, ChecksOffReportNothing) {
  WidgetTester t;
  // Declared after the tester, so it has the last word on the setting while the trees are pumped,
  // and is undone before the tester is destroyed.
  DebugChecksScope off(false);
  // Both trees would be reported with the checks on: the row overflows by 12.5, and a height of 5
  // has no room for a line of 14.
  t.pumpWidget(topLeft(make<PriceTag>()));
  t.pumpWidget(
      topLeft(make<SizedBox>({.width = 20, .height = 5, .child = make<Text>("Hello world")})));
  EXPECT_TRUE(t.takeScreenProblems().empty());
  EXPECT_EQ(t.pendingErrorCount(), 0u);
}

TEST(ScreenChecks, TheScopeRestoresTheSetting) {
  // The checks must be off to begin with, or the last expectation could not tell restoring from
  // merely switching off.
  ASSERT_FALSE(debugChecksEnabled());
  {
    DebugChecksScope on;
    EXPECT_TRUE(debugChecksEnabled());
    {
      // Nested on purpose: leaving this scope has to bring back true, the value it found, and not
      // the initial false.
      DebugChecksScope off(false);
      EXPECT_FALSE(debugChecksEnabled());
    }
    EXPECT_TRUE(debugChecksEnabled());
  }
  EXPECT_FALSE(debugChecksEnabled());
}

}  // namespace
}  // namespace ui::screen_checks_test
