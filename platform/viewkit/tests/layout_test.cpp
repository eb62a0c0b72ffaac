// Layout of stacks, spacers, frames, padding and text with exact sizes (the test text engine
// makes every character one em wide and every line one em high; these views use 10-point text).
#include <gtest/gtest.h>

#include "platform/viewkit/color.hpp"
#include "platform/viewkit/divider.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/tests/view_test_support.hpp"
#include "platform/viewkit/text.hpp"

namespace {

using ui::Rect;
using viewkit::AnyView;
using viewkit::Font;
using viewkit::FrameOptions;
using viewkit::HStack;
using viewkit::Spacer;
using viewkit::Text;
using viewkit::VStack;
using viewkit::testing::find;
using viewkit::testing::showView;
using viewkit::testing::tagged;

// One line keeps the height at 10, so under the font set by show a label of n characters is 10n
// wide unless it is cut.
AnyView label(const char* text, const char* tag) {
  return tagged(AnyView(Text(text)).lineLimit(1), tag);
}

class LayoutTest : public ::testing::Test {
 protected:
  // The root tag goes around the whole view, so its rectangle is the size the view chose, which
  // may be smaller or larger than the proposal.
  void show(AnyView view, ui::Size proposal = {200, 100}) {
    showView(tester, AnyView(tagged(std::move(view), "root")).font(Font::system(10)), proposal);
  }
  Rect rect(const std::string& tag) { return tester.getRect(find(tag)); }
  ui::testing::WidgetTester tester;
};

TEST_F(LayoutTest, ASpacerPushesTheTextsOfAnHStackToItsEnds) {
  show(HStack(viewkit::VerticalAlignment::center, 0,
              {label("abc", "a"), tagged(Spacer(), "s"), label("de", "b")}));
  EXPECT_EQ(rect("root"), Rect::fromLTWH(0, 0, 200, 10));
  EXPECT_EQ(rect("a"), Rect::fromLTWH(0, 0, 30, 10));
  // The spacer takes what the texts leave, 200 - 30 - 20 = 150. It has no height, so centring in
  // the 10-point row puts it at y 5.
  EXPECT_EQ(rect("s"), Rect::fromLTWH(30, 5, 150, 0));
  EXPECT_EQ(rect("b"), Rect::fromLTWH(180, 0, 20, 10));
}

TEST_F(LayoutTest, VStackSpacingAndCrossAlignment) {
  struct Case {
    viewkit::HorizontalAlignment alignment;
    // The column is as wide as its longer text, 40, and the second text is 20 wide, so the spare
    // 20 goes after it, half on each side, or before it.
    double secondX;
  };
  for (const Case& c : {Case{viewkit::HorizontalAlignment::leading, 0},
                        Case{viewkit::HorizontalAlignment::center, 10},
                        Case{viewkit::HorizontalAlignment::trailing, 20}}) {
    SCOPED_TRACE(c.secondX);
    show(VStack(c.alignment, 4, {label("abcd", "a"), label("ab", "b")}));
    // The height is 10 + 4 + 10 = 24, which also puts the second text at 14.
    EXPECT_EQ(rect("root"), Rect::fromLTWH(0, 0, 40, 24));
    EXPECT_EQ(rect("a"), Rect::fromLTWH(0, 0, 40, 10));
    EXPECT_EQ(rect("b"), Rect::fromLTWH(c.secondX, 14, 20, 10));
  }
  // Without a spacing the default of 8 stands between the children.
  show(VStack({label("a", "a"), label("b", "b")}));
  // The first text ends at 10, and 10 + 8 = 18.
  EXPECT_EQ(rect("b").top, 18);
}

TEST_F(LayoutTest, TheLeastFlexibleChildIsServedFirstAndALongTextIsCut) {
  // The texts want 120 and 30 of a row of 100. Serving the short one first leaves 70 for the long
  // one, which is cut. The order of serving does not alter the order of placing: the long text
  // still starts at 0.
  show(HStack(viewkit::VerticalAlignment::top, 0,
              {label("aaaaaaaaaaaa", "long"), label("bbb", "short")}),
       {100, 100});
  EXPECT_EQ(rect("short"), Rect::fromLTWH(70, 0, 30, 10));
  EXPECT_EQ(rect("long"), Rect::fromLTWH(0, 0, 70, 10));
  // Texts are painted in child order, so the first entry is the long one.
  EXPECT_EQ(tester.paintedTexts()[0].find("\xE2\x80\xA6") != std::string::npos, true)
      << "the cut text ends with an ellipsis";
}

TEST_F(LayoutTest, AHigherLayoutPriorityIsServedBeforeTheOthers) {
  // The texts want 40 and 60 of a row of 80. The one with priority gets its full 60, though it
  // comes second, and the other is cut to the remaining 20.
  show(HStack(viewkit::VerticalAlignment::top, 0,
              {label("aaaa", "low"), AnyView(label("bbbbbb", "high")).layoutPriority(1)}),
       {80, 100});
  EXPECT_EQ(rect("high"), Rect::fromLTWH(20, 0, 60, 10));
  EXPECT_EQ(rect("low"), Rect::fromLTWH(0, 0, 20, 10));
}

TEST_F(LayoutTest, FramesFixedAndFlexible) {
  struct Case {
    const char* name;
    FrameOptions options;
    // The table fills these as left, top, right, bottom, not as the width and height that fromLTWH
    // takes elsewhere: {15, 5, 35, 15} is the 20 x 10 text centred in a 50 x 20 frame.
    Rect frame;
    Rect text;
    // Kept its fixed length though offered less: a squeezed view.
    bool squeezed = false;
  };
  const Case cases[] = {
      {"fixed, centred", {.width = 50, .height = 20}, {0, 0, 50, 20}, {15, 5, 35, 15}},
      {"fixed, top leading",
       {.width = 50, .height = 20, .alignment = viewkit::Alignment::topLeading()},
       {0, 0, 50, 20},
       {0, 0, 20, 10}},
      {"fixed width only", {.width = 50}, {0, 0, 50, 10}, {15, 0, 35, 10}},
      {"fills the width", {.maxWidth = ui::kInfinity}, {0, 0, 200, 10}, {90, 0, 110, 10}},
      {"at least 100", {.minWidth = 100}, {0, 0, 100, 10}, {40, 0, 60, 10}},
      {"at most 60 grows to 60", {.maxWidth = 60}, {0, 0, 60, 10}, {20, 0, 40, 10}},
      {"fills, trailing",
       {.maxWidth = ui::kInfinity,
        .maxHeight = ui::kInfinity,
        .alignment = viewkit::Alignment::bottomTrailing()},
       {0, 0, 200, 100},
       {180, 90, 200, 100}},
      // A fixed side larger than the proposal keeps its length and overflows.
      {"fixed beyond the proposal", {.width = 300}, {0, 0, 300, 10}, {140, 0, 160, 10}, true},
      {"bad lengths are ignored",
       {.width = -5, .minWidth = std::nan("")},
       {0, 0, 20, 10},
       {0, 0, 20, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(label("ab", "t").frame(c.options));
    EXPECT_EQ(rect("root"), c.frame);
    EXPECT_EQ(rect("t"), c.text);
    // Only the 300-wide frame in an offer of 200 is reported. Its text is still centred in the
    // full length, at (300 - 20) / 2 = 140. Problems are taken for each case, so this one must not
    // count towards the next.
    EXPECT_EQ(tester.takeScreenProblems().size(), c.squeezed ? 1u : 0u);
  }
}

TEST_F(LayoutTest, PaddingInsetsAndNegativePaddingGrowsTheChild) {
  show(label("ab", "t").padding(10));
  EXPECT_EQ(rect("root"), Rect::fromLTWH(0, 0, 40, 30));
  EXPECT_EQ(rect("t"), Rect::fromLTWH(10, 10, 20, 10));
  show(label("ab", "t").padding(viewkit::Edges::leading(), 7));
  // Only the leading side grows, so the width becomes 20 + 7 and the height stays 10.
  EXPECT_EQ(rect("root"), Rect::fromLTWH(0, 0, 27, 10));

  // Offered 100 x 100, a colour padded by -19 is offered 38 more each way and overhangs by 19.
  show(tagged(viewkit::Color::red(), "c").padding(-19), {100, 100});
  // The padded view reports its child's size plus the insets, 138 - 38 = 100, so its own size
  // matches the offer although the child passes it on every side.
  EXPECT_EQ(rect("root"), Rect::fromLTWH(0, 0, 100, 100));
  EXPECT_EQ(rect("c"), Rect::fromLTWH(-19, -19, 138, 138));
}

TEST_F(LayoutTest, ColoursFillAndZStacksTakeTheLargestChild) {
  show(viewkit::ZStack({tagged(viewkit::Color::red(), "c"), label("ab", "t")}), {120, 60});
  // The colour accepts the whole offer and so sets the size of the stack. The text is centred over
  // it at (120 - 20) / 2 = 50 and (60 - 10) / 2 = 25.
  EXPECT_EQ(rect("root"), Rect::fromLTWH(0, 0, 120, 60));
  EXPECT_EQ(rect("t"), Rect::fromLTWH(50, 25, 20, 10));
  show(
      viewkit::ZStack(viewkit::Alignment::bottomLeading(), {label("abcd", "a"), label("ab", "t")}));
  // With no colour in it, the stack is only as large as its widest text, although it is offered
  // 200 x 100.
  EXPECT_EQ(rect("root"), Rect::fromLTWH(0, 0, 40, 10));
  EXPECT_EQ(rect("t"), Rect::fromLTWH(0, 0, 20, 10));
  // In a VStack a colour takes what the text leaves.
  show(VStack(viewkit::HorizontalAlignment::center, 0,
              {label("ab", "t"), tagged(viewkit::Color::blue(), "c")}),
       {50, 100});
  EXPECT_EQ(rect("c"), Rect::fromLTWH(0, 10, 50, 90));
}

TEST_F(LayoutTest, TextWrapsUpToItsLineLimit) {
  show(tagged(AnyView(Text("aaa bbb ccc")), "t").frame({.width = 40}));
  // A word takes 30 points and two words with their space take 70, so a width of 40 holds one word
  // a line: three lines, 30 x 30.
  EXPECT_EQ(tester.getSize(find("t")), (ui::Size{30, 30}));
  show(tagged(AnyView(Text("aaa bbb ccc")).lineLimit(2), "t").frame({.width = 40}));
  // The second line ends cut, with its ellipsis.
  EXPECT_EQ(tester.getSize(find("t")), (ui::Size{40, 20}));
  show(tagged(AnyView(Text("aaa bbb ccc")).lineSpacing(5), "t"));
  // All eleven characters fit in the 200 offered, so the text stays on one line and the line
  // spacing leaves its width alone.
  EXPECT_EQ(tester.getSize(find("t")).width, 110);
}

TEST_F(LayoutTest, OneLineCutAtItsTailHeadOrMiddle) {
  struct Case {
    viewkit::TruncationMode mode;
    const char* shown;
  };
  // A width of 50 holds five characters. The ellipsis takes one place, which leaves four letters:
  // the first four, the last four, or two from each end.
  for (const Case& c : {Case{viewkit::TruncationMode::tail, "abcd\u2026"},
                        Case{viewkit::TruncationMode::head, "\u2026ghij"},
                        Case{viewkit::TruncationMode::middle, "ab\u2026ij"}}) {
    SCOPED_TRACE(c.shown);
    show(tagged(AnyView(Text("abcdefghij")).lineLimit(1).truncationMode(c.mode), "t")
             .frame({.width = 50}));
    EXPECT_EQ(tester.paintedTexts(), std::vector<std::string>{c.shown});
    EXPECT_EQ(tester.getSize(find("t")), (ui::Size{50, 10}));
  }
  // A text that fits is left whole.
  show(AnyView(Text("abc")).lineLimit(1).truncationMode(viewkit::TruncationMode::head));
  EXPECT_EQ(tester.paintedTexts(), std::vector<std::string>{"abc"});
}

TEST_F(LayoutTest, ADividerIsAHairlineAcrossTheWholeOffer) {
  // The texts are 40 and 20 wide, so a divider of 200 shows that it follows the offer and not its
  // widest neighbour.
  show(VStack(viewkit::HorizontalAlignment::center, 0,
              {label("abcd", "a"), tagged(viewkit::Divider(), "d"), label("ab", "b")}));
  // The test environment draws at scale 3: a third of a point.
  EXPECT_EQ(rect("d"), Rect::fromLTWH(0, 10, 200, 1.0 / 3));
}

}  // namespace
