/*
 * Builds small widget trees in a test view and compares the resulting rectangles, sizes and
 * recorded drawing commands with exact numbers. The layout cases are data: each pairs a function
 * that makes a tree with the rectangles expected for some of its keys, and one parameterised body
 * pumps the tree and looks the keys up. The text tests depend on test metrics in which a grapheme
 * is one em wide and a line is as tall as the font size times its height factor. The painting
 * tests read the last frame's commands, by position where the order matters and by colour or
 * operation elsewhere. Each test pumps its own tester, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

// The size is a request that the parent's constraints can override: under a stretching column a
// box of width 10 comes out 800 wide.
WidgetPtr box(const char* key, double w, double h) {
  return make<SizedBox>({.key = valueKey(key), .width = w, .height = h});
}
// Puts the key on a wrapper, so widgets built without a key can be looked up too. The wrapper
// takes the rectangle of its child, and flex settings of a child inside it still reach the
// surrounding Row.
WidgetPtr keyed(const char* key, WidgetPtr child) {
  return make<KeyedSubtree>({.key = valueKey(key), .child = std::move(child)});
}
// The test view is 800 x 600; most cases start from loose constraints at the top-left.
WidgetPtr topLeft(WidgetPtr child) {
  return make<Align>({.alignment = Alignment::topLeft(), .child = std::move(child)});
}

// The tree is a function, not a finished widget, so it is built inside the running test rather
// than when the suite is registered. Keys of the tree that are missing from the expected list are
// not checked.
struct LayoutCase {
  const char* name;
  std::function<WidgetPtr()> tree;
  std::vector<std::pair<const char*, Rect>> expected;
};

// Cases print as their names: test names then stay the same from build to build (the default
// prints the case's bytes, pointers included).
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layouts, ProduceExactRectangles) {
  WidgetTester t;
  const auto& c = GetParam();
  t.pumpWidget(c.tree());
  for (const auto& [key, rect] : c.expected) {
    // Rectangles are in view coordinates and include transforms: a box of 10 centred at (400, 300)
    // and scaled by 2 is reported at (390, 290) with size 20. A mismatch does not stop the loop,
    // so one run shows all wrong keys of a case.
    EXPECT_EQ(t.getRect(find::byKey(valueKey(key))), rect) << c.name << ": " << key;
  }
  // Catches a layout that gives the right rectangles but reports an error on the way.
  EXPECT_EQ(t.pendingErrorCount(), 0u) << c.name;
}

// In the first case the row is as tall as its tallest child, 40, so the child of height 20 starts
// at (40 - 20) / 2 = 10. Under topLeft a row still takes the full 800 width unless its main size
// is min. The end case therefore starts at 800 - 40 = 760, and the centred one at (800 - 100) / 2
// = 350.
INSTANTIATE_TEST_SUITE_P(
    FlexStackPadding, Layouts,
    ::testing::Values(
        LayoutCase{"row start, centred cross axis",
                   [] { return topLeft(make<Row>({.children = {box("a", 10, 20), box("b", 30, 40)}})); },
                   {{"a", Rect::fromLTWH(0, 10, 10, 20)}, {"b", Rect::fromLTWH(10, 0, 30, 40)}}},
        LayoutCase{"row min size shrinks to the children",
                   [] { return topLeft(keyed("row", make<Row>({.mainAxisSize = MainAxisSize::min, .children = {box("a", 10, 20), box("b", 30, 40)}}))); },
                   {{"row", Rect::fromLTWH(0, 0, 40, 40)}}},
        LayoutCase{"row end",
                   [] { return topLeft(make<Row>({.mainAxisAlignment = MainAxisAlignment::end, .children = {box("a", 10, 10), box("b", 30, 10)}})); },
                   {{"a", Rect::fromLTWH(760, 0, 10, 10)}, {"b", Rect::fromLTWH(770, 0, 30, 10)}}},
        LayoutCase{"row centre",
                   [] { return topLeft(make<Row>({.mainAxisAlignment = MainAxisAlignment::center, .children = {box("a", 100, 10)}})); },
                   {{"a", Rect::fromLTWH(350, 0, 100, 10)}}},
        LayoutCase{"row space between",
                   [] {
                     // The free room is 800 - 300 = 500, split into two gaps of 250, so b starts
                     // at 350 and c at 700. In the next two cases, around leaves 400, or 200 per
                     // child with half on each side: 100, then 100 + 200 + 200 = 500. Evenly
                     // leaves 300 in three equal gaps of 100: 100, then 100 + 250 + 100 = 450.
                     return topLeft(make<Row>({.mainAxisAlignment = MainAxisAlignment::spaceBetween,
                                               .children = {box("a", 100, 10), box("b", 100, 10), box("c", 100, 10)}}));
                   },
                   {{"a", Rect::fromLTWH(0, 0, 100, 10)}, {"b", Rect::fromLTWH(350, 0, 100, 10)}, {"c", Rect::fromLTWH(700, 0, 100, 10)}}},
        LayoutCase{"row space around",
                   [] { return topLeft(make<Row>({.mainAxisAlignment = MainAxisAlignment::spaceAround, .children = {box("a", 200, 10), box("b", 200, 10)}})); },
                   {{"a", Rect::fromLTWH(100, 0, 200, 10)}, {"b", Rect::fromLTWH(500, 0, 200, 10)}}},
        LayoutCase{"row space evenly",
                   [] { return topLeft(make<Row>({.mainAxisAlignment = MainAxisAlignment::spaceEvenly, .children = {box("a", 250, 10), box("b", 250, 10)}})); },
                   {{"a", Rect::fromLTWH(100, 0, 250, 10)}, {"b", Rect::fromLTWH(450, 0, 250, 10)}}},
        LayoutCase{"expanded children share the free room by flex",
                   [] {
                     // After the fixed 200 there are 600 left for 1 + 3 flex parts of 150 each,
                     // giving widths of 150 and 450. Without topLeft the row fills the view's
                     // height, so children of height 10 are centred at (600 - 10) / 2 = 295.
                     return make<Row>({.children = {box("fixed", 200, 10), keyed("one", make<Expanded>(make<SizedBox>({.height = 10.0}))),
                                                    keyed("three", make<Expanded>({.flex = 3, .child = make<SizedBox>({.height = 10.0})}))}});
                   },
                   {{"fixed", Rect::fromLTWH(0, 295, 200, 10)}, {"one", Rect::fromLTWH(200, 295, 150, 10)}, {"three", Rect::fromLTWH(350, 295, 450, 10)}}},
        LayoutCase{"flexible loose child keeps its own size",
                   [] {
                     // The flexible child could use up to 790, but a loose fit makes that a
                     // maximum only. It stays 50 wide and the next child follows directly at 50.
                     return topLeft(make<Row>({.children = {keyed("loose", make<Flexible>({.child = box("inner", 50, 10)})), box("after", 10, 10)}}));
                   },
                   {{"loose", Rect::fromLTWH(0, 0, 50, 10)}, {"after", Rect::fromLTWH(50, 0, 10, 10)}}},
        LayoutCase{"column stretch",
                   [] {
                     // Stretching makes the width constraint tight, so a loses its requested 10,
                     // and b, which asks for no width, gets 800 as well.
                     return make<Column>({.crossAxisAlignment = CrossAxisAlignment::stretch,
                                          .children = {box("a", 10, 100), keyed("b", make<SizedBox>({.height = 50.0}))}});
                   },
                   {{"a", Rect::fromLTWH(0, 0, 800, 100)}, {"b", Rect::fromLTWH(0, 100, 800, 50)}}},
        LayoutCase{"column cross start and end",
                   [] {
                     // Both columns fill the height of 600 and are as wide as their widest child,
                     // 100, so c2 starts at x = 100. Its children are 20 tall together and begin
                     // at 580; n2 ends at the right edge, 200 - 20 = 180. The wide box matters: it
                     // gives the narrow ones room in which to align.
                     return make<Row>({.children = {keyed("c1", make<Column>({.crossAxisAlignment = CrossAxisAlignment::start,
                                                                               .children = {box("wide", 100, 10), box("narrow", 20, 10)}})),
                                                    keyed("c2", make<Column>({.mainAxisAlignment = MainAxisAlignment::end,
                                                                               .crossAxisAlignment = CrossAxisAlignment::end,
                                                                               .children = {box("w2", 100, 10), box("n2", 20, 10)}}))}});
                   },
                   {{"narrow", Rect::fromLTWH(0, 10, 20, 10)}, {"w2", Rect::fromLTWH(100, 580, 100, 10)}, {"n2", Rect::fromLTWH(180, 590, 20, 10)}}},
        LayoutCase{"column up reverses the order",
                   [] {
                     // The column is 30 tall and fills from the bottom, so the first child starts
                     // at 30 - 10 = 20 and the second ends up on top at 0.
                     return topLeft(make<Column>({.mainAxisSize = MainAxisSize::min, .verticalDirection = VerticalDirection::up,
                                                  .children = {box("first", 10, 10), box("second", 10, 20)}}));
                   },
                   {{"first", Rect::fromLTWH(0, 20, 10, 10)}, {"second", Rect::fromLTWH(0, 0, 10, 20)}}},
        LayoutCase{"stack sizes to the largest unpositioned child",
                   [] {
                     // The small child does not affect the size and, with no alignment given, sits
                     // at the top-left.
                     return topLeft(keyed("stack", make<Stack>({.children = {box("big", 100, 80), box("small", 20, 20)}})));
                   },
                   {{"stack", Rect::fromLTWH(0, 0, 100, 80)}, {"small", Rect::fromLTWH(0, 0, 20, 20)}}},
        LayoutCase{"stack alignment and positioned edges",
                   [] {
                     // Only the unpositioned children size the stack, to 100 x 80, and small is
                     // centred at (40, 30). For br the edges give 100 - 5 - 10 = 85 and 80 - 10 -
                     // 10 = 60. Setting both left and right fixes the width of span at 80 in place
                     // of its own 1. With no horizontal edge set, topOnly falls back to the
                     // stack's alignment: (100 - 30) / 2 = 35.
                     return topLeft(make<Stack>({.alignment = Alignment::center(),
                                                 .children = {box("big", 100, 80), box("small", 20, 20),
                                                              make<Positioned>({.right = 5.0, .bottom = 10.0, .child = box("br", 10, 10)}),
                                                              make<Positioned>({.left = 10.0, .top = 4.0, .right = 10.0, .child = box("span", 1, 6)}),
                                                              make<Positioned>({.top = 0.0, .child = box("topOnly", 30, 10)})}}));
                   },
                   {{"small", Rect::fromLTWH(40, 30, 20, 20)},
                    {"br", Rect::fromLTWH(85, 60, 10, 10)},
                    {"span", Rect::fromLTWH(10, 4, 80, 6)},
                    {"topOnly", Rect::fromLTWH(35, 0, 30, 10)}}},
        LayoutCase{"stack fit expand",
                   [] { return make<Center>({.child = make<SizedBox>({.width = 200.0, .height = 100.0, .child = make<Stack>({.fit = StackFit::expand, .children = {box("e", 5, 5)}})})}); },
                   {{"e", Rect::fromLTWH(300, 250, 200, 100)}}},
        LayoutCase{"padding insets the child",
                   [] {
                     // Four different insets would reveal swapped sides: the width is 1 + 10 + 3 =
                     // 14, the height 2 + 10 + 4 = 16.
                     return topLeft(keyed("outer", make<Padding>({.padding = EdgeInsets::fromLTRB(1, 2, 3, 4), .child = box("inner", 10, 10)})));
                   },
                   {{"outer", Rect::fromLTWH(0, 0, 14, 16)}, {"inner", Rect::fromLTWH(1, 2, 10, 10)}}},
        LayoutCase{"negative padding lets the child reach out",
                   [] {
                     // The first argument is the horizontal inset. The outer box shrinks to 100 -
                     // 20 = 80 and is centred at 360, and the child starts 10 before it, at 350.
                     return make<Center>({.child = keyed("outer", make<Padding>({.padding = EdgeInsets::symmetric(-10, 0), .child = box("inner", 100, 10)}))});
                   },
                   {{"outer", Rect::fromLTWH(360, 295, 80, 10)}, {"inner", Rect::fromLTWH(350, 295, 100, 10)}}},
        LayoutCase{"padding under tight constraints",
                   [] { return make<Padding>({.padding = EdgeInsets::all(10), .child = keyed("fill", make<SizedBox>())}); },
                   {{"fill", Rect::fromLTWH(10, 10, 780, 580)}}},
        LayoutCase{"align with factors",
                   [] {
                     // The factors multiply the child's size, not the available room: 2 x 10 by 3
                     // x 10. The bottom-right corner then puts the child at (20 - 10, 30 - 10).
                     return topLeft(keyed("align", make<Align>({.alignment = Alignment::bottomRight(), .widthFactor = 2.0, .heightFactor = 3.0,
                                                               .child = box("c", 10, 10)})));
                   },
                   {{"align", Rect::fromLTWH(0, 0, 20, 30)}, {"c", Rect::fromLTWH(10, 20, 10, 10)}}},
        LayoutCase{"container margin padding and size",
                   [] {
                     // Width and height include the padding but not the margin, so the outside is
                     // 100 + 14 by 50 + 14. The child starts at 7 + 5 = 12 and gets 100 - 10 by 50
                     // - 10.
                     return topLeft(keyed("c", make<Container>({.padding = EdgeInsets::all(5), .color = Color(0xFFFF0000), .width = 100.0,
                                                               .height = 50.0, .margin = EdgeInsets::all(7), .child = box("in", 10, 10)})));
                   },
                   // A sized container without an alignment makes its child fill the padded box.
                   {{"c", Rect::fromLTWH(0, 0, 114, 64)}, {"in", Rect::fromLTWH(12, 12, 90, 40)}}},
        LayoutCase{"container border adds to the padding",
                   [] {
                     // No padding is given, so the inset of 3 comes from the border width alone.
                     return topLeft(make<Container>({.decoration = BoxDecoration{.border = Border::all(Color(0xFF000000), 3)},
                                                     .child = box("in", 10, 10)}));
                   },
                   {{"in", Rect::fromLTWH(3, 3, 10, 10)}}},
        LayoutCase{"fractionally sized box",
                   [] { return keyed("f", make<FractionallySizedBox>({.widthFactor = 0.5, .heightFactor = 0.25, .child = make<SizedBox>()})); },
                   {{"f", Rect::fromLTWH(0, 0, 800, 600)}}},
        LayoutCase{"aspect ratio in a width",
                   [] { return topLeft(make<SizedBox>({.width = 300.0, .child = keyed("ar", make<AspectRatio>({.aspectRatio = 1.5}))})); },
                   {{"ar", Rect::fromLTWH(0, 0, 300, 200)}}},
        LayoutCase{"layout builder sees its constraints",
                   [] {
                     // The builder asks for 123 / 3 = 41 by 45 / 5 = 9, but the constraints it
                     // works under are tight, so the box is laid out at the full 123 x 45.
                     return topLeft(make<SizedBox>({.width = 123.0, .height = 45.0, .child = make<LayoutBuilder>({.builder = [](BuildContext&, const BoxConstraints& c) {
                                                      return box("lb", c.maxWidth / 3, c.maxHeight / 5);
                                                    }})}));
                   },
                   {{"lb", Rect::fromLTWH(0, 0, 123, 45)}}},
        LayoutCase{"fractional translation moves by its size",
                   [] { return topLeft(make<FractionalTranslation>({.translation = {0.5, -1}, .child = box("t", 40, 10)})); },
                   {{"t", Rect::fromLTWH(20, -10, 40, 10)}}},
        LayoutCase{"transform scales about the centre",
                   [] { return make<Center>({.child = Transform::scale(2, box("s", 10, 10))}); },
                   {{"s", Rect::fromLTWH(390, 290, 20, 20)}}}));

TEST(Text, FixedMetricsMakeTextLayoutExact) {
  WidgetTester t;
  auto style = TextStyle{.fontSize = 10};
  // Aligning to the start leaves each text the width it chooses for itself, which is what the
  // sizes below measure.
  t.pumpWidget(topLeft(make<Column>(
      {.crossAxisAlignment = CrossAxisAlignment::start,
       .children = {
           make<Text>("hello", {.key = valueKey("one"), .style = style}),
           // Wraps after the space: two lines of 5 ems.
           make<SizedBox>(
               {.width = 60.0,
                .child = make<Text>("hello world", {.key = valueKey("two"), .style = style})}),
           // Grapheme clusters count once (an accented letter, an emoji with a modifier).
           make<Text>("e\xCC\x81\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
                      {.key = valueKey("graphemes"), .style = style}),
           make<Text>("\xE4\xBD\xA0\xE5\xA5\xBD",
                      {.key = valueKey("cjk"), .style = TextStyle{.fontSize = 17, .height = 2}}),
       }})));
  // Five letters at font size 10 make 50; one line is 10 tall.
  EXPECT_EQ(t.getSize(find::byKey(valueKey("one"))), (Size{50, 10}));
  // The full text needs 110 and has 60, so it wraps. The lines themselves are 50 wide, yet the
  // reported width is the whole 60 on offer; wrapped text in the next test likewise reports its
  // full 55.
  EXPECT_EQ(t.getSize(find::byKey(valueKey("two"))), (Size{60, 20}));
  // Two clusters of 10 each. Counting code points instead would make the text wider than 20.
  EXPECT_EQ(t.getSize(find::byKey(valueKey("graphemes"))), (Size{20, 10}));
  EXPECT_EQ(t.getSize(find::byKey(valueKey("cjk"))), (Size{34, 34}));
}

TEST(Text, MaxLinesEllipsisAndAlignment) {
  WidgetTester t;
  auto style = TextStyle{.fontSize = 10};
  // A width of 55 holds five whole ems, and the leftover half em shows that glyphs are never cut.
  // The first text sets no line limit, yet the ellipsis overflow keeps it on one line.
  t.pumpWidget(topLeft(make<SizedBox>(
      {.width = 55.0,
       .child = make<Column>({.children = {
                                  make<Text>("abcdefghij", {.key = valueKey("ellipsis"),
                                                            .style = style,
                                                            .overflow = TextOverflow::ellipsis}),
                                  make<Text>("aa bb cc dd ee", {.key = valueKey("two lines"),
                                                                .style = style,
                                                                .overflow = TextOverflow::ellipsis,
                                                                .maxLines = 2}),
                                  make<Text>("ab", {.key = valueKey("right"),
                                                    .style = style,
                                                    .textAlign = TextAlign::right}),
                              }})})));
  t.pump();
  // One line, cut to what fits with the ellipsis (4 ems + the mark).
  EXPECT_EQ(t.getSize(find::byKey(valueKey("ellipsis"))), (Size{55, 10}));
  auto texts = t.paintedTexts();
  // Guards the indexing below; the painted texts come in the order of the column's children.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "abcd\xE2\x80\xA6");
  // The newline marks the wrap: a third word would need 80 of the 55 available. On the last line
  // "cc dd" would fit by itself, but text remains after it, so its final letter gives way to the
  // mark.
  EXPECT_EQ(texts[1], "aa bb\ncc d\xE2\x80\xA6");
  EXPECT_EQ(t.getSize(find::byKey(valueKey("two lines"))), (Size{55, 20}));
  // A single short line takes only its width; alignment then acts within that width.
  EXPECT_EQ(t.getSize(find::byKey(valueKey("right"))), (Size{20, 10}));
}

TEST(Text, RichTextSpansInheritStylesAndWidgetSpansArePlaced) {
  WidgetTester t;
  // The inner span sets only a font size and the outer one no weight, so a lost colour or weight
  // in the checks below points to broken inheritance.
  auto span = textSpan({.text = "ab",
                        .style = TextStyle{.color = Color(0xFF112233), .fontSize = 10},
                        .children = {textSpan({.text = "CD", .style = TextStyle{.fontSize = 20}}),
                                     std::make_shared<WidgetSpan>(WidgetSpan::Args{
                                         .child = box("inline", 30, 8),
                                         .alignment = PlaceholderAlignment::bottom})}});
  t.pumpWidget(
      topLeft(make<DefaultTextStyle>({.style = TextStyle{.fontWeight = FontWeight::w500},
                                      .child = Text::rich(span, {.key = valueKey("rich")})})));
  // 2 x 10 + 2 x 20 + 30 wide; the line is as tall as the largest run (20).
  EXPECT_EQ(t.getSize(find::byKey(valueKey("rich"))), (Size{90, 20}));
  // The inline widget sits after the text, its bottom on the line's descent of the parent style.
  Rect inlineRect = t.getRect(find::byKey(valueKey("inline")));
  // The text before the widget is 2 x 10 + 2 x 20 = 60 wide.
  EXPECT_EQ(inlineRect.left, 60);
  EXPECT_EQ(inlineRect.width(), 30);
  // The inline widget takes part in the text as one placeholder character after "abCD".
  EXPECT_TRUE(find::text("abCD\xEF\xBF\xBC").exists());
  // Child spans inherit colour and the default style's weight.
  t.pump();
  const auto& frame = t.lastFrame();
  // Also proves that the loop met the "CD" run; with no paragraph drawn, the checks inside it
  // would pass without testing anything.
  bool sawBig = false;
  for (const auto* c : frame.drawCommands()) {
    if (c->op != RecordingCanvas::Op::drawParagraph) continue;
    for (const auto& run : c->paragraph->paintedRuns()) {
      EXPECT_EQ(run.style.color, Color(0xFF112233));
      EXPECT_EQ(run.style.fontWeight, FontWeight::w500);
      // Matching the whole run text works because a change of style starts a new run.
      if (run.text == "CD") sawBig = run.style.fontSize == 20.0;
    }
  }
  EXPECT_TRUE(sawBig);
}

TEST(Painting, DecoratedBoxPaintsShadowFillAndBorderInOrder) {
  WidgetTester t;
  auto gradient = makeGradient<LinearGradient>({.colors = {Color(0xFF000000), Color(0xFFFFFFFF)}});
  t.pumpWidget(topLeft(make<Padding>(
      {.padding = EdgeInsets::all(10),
       .child = make<DecoratedBox>(
           {.decoration = BoxDecoration{.border =
                                            Border{.bottom = BorderSide{Color(0xFF00FF00), 2}},
                                        .borderRadius =
                                            BorderRadius::only({.topLeft = Radius::circular(12),
                                                                .topRight = Radius::circular(12)}),
                                        .gradient = gradient,
                                        .boxShadow = {BoxShadow{.color = Color(0x33000000),
                                                                .offset = {0, 2},
                                                                .blurRadius = 4}}},
            .child = box("b", 100, 50)})})));
  // The order of this list is the order of painting, so the index of a command is part of what is
  // tested.
  std::vector<const RecordingCanvas::Command*> draws = t.lastFrame().drawCommands();
  // Stops before the indexing below if a layer is missing. More than three commands are allowed.
  ASSERT_GE(draws.size(), 3u);
  // Shadow first: offset and blurred.
  EXPECT_EQ(draws[0]->op, RecordingCanvas::Op::drawRRect);
  // The padding puts the box at (10, 10) and the shadow's offset of (0, 2) moves it to (10, 12).
  // The size stays 100 x 50, so these bounds leave out the spread of the blur.
  EXPECT_EQ(draws[0]->deviceBounds(), Rect::fromLTWH(10, 12, 100, 50));
  // Only the presence of a blur is required, so a different conversion from radius to sigma would
  // still pass.
  EXPECT_GT(draws[0]->paint.maskBlurSigma, 0);
  // Then the gradient fill with the top corners rounded.
  EXPECT_EQ(draws[1]->op, RecordingCanvas::Op::drawRRect);
  // The gradient reaches the canvas as a shader on the paint, not as a colour.
  ASSERT_TRUE(draws[1]->paint.shader.has_value());
  EXPECT_EQ(draws[1]->rrect.radius.topLeft, Radius::circular(12));
  // Corners not named in the border radius stay square.
  EXPECT_EQ(draws[1]->rrect.radius.bottomLeft, Radius::zero());
  // Then the border, one side only.
  EXPECT_EQ(draws[2]->paint.color, Color(0xFF00FF00));
}

TEST(Painting, OpacityClipAndOffstageChangeWhatIsPainted) {
  WidgetTester t;
  // Each use passes its own colour, which is how the loop below tells the children apart in the
  // recorded commands.
  auto colored = [](Color c) {
    return make<ColoredBox>({.color = c, .child = make<SizedBox>({.width = 10.0, .height = 10.0})});
  };
  t.pumpWidget(topLeft(
      make<Column>({.children = {
                        make<Opacity>({.opacity = 0.5, .child = colored(Color(0xFF0000FF))}),
                        make<Opacity>({.opacity = 0.0, .child = colored(Color(0xFF00FF00))}),
                        make<Offstage>({.offstage = true, .child = colored(Color(0xFFFF0000))}),
                        make<ClipRRect>({.borderRadius = BorderRadius::circular(4),
                                         .child = colored(Color(0xFF123456))}),
                    }})));
  std::vector<Color> colors;
  // No real opacity is -1, so the check below fails if the blue box was never drawn.
  double blueOpacity = -1;
  bool clipped = false;
  for (const auto& c : t.lastFrame().commands()) {
    if (c.op == RecordingCanvas::Op::drawRect) {
      colors.push_back(c.paint.color);
      if (c.paint.color == Color(0xFF0000FF)) blueOpacity = c.opacity;
      if (c.paint.color == Color(0xFF123456)) clipped = c.clipBounds.has_value();
    }
  }
  // Comparing the whole list also proves what is absent: the fully transparent green box and the
  // offstage red one draw nothing, and the other two keep the column's order.
  EXPECT_EQ(colors, (std::vector<Color>{Color(0xFF0000FF), Color(0xFF123456)}));
  // Opacity goes through an 8-bit alpha: 0.5 x 255 = 127.5 becomes 128, so the recorded value is
  // about 0.502 rather than 0.5.
  EXPECT_NEAR(blueOpacity, 128 / 255.0, 1e-9);
  EXPECT_TRUE(clipped);
}

TEST(Painting, ImageFromDecodedPixelsKeepsItsAspectRatio) {
  WidgetTester t;
  // The bitmap is twice as wide as it is tall. With only a width of 100 given, the image takes 100
  // x 20 / 40 = 50 as its height.
  auto bitmap = Bitmap::filled(40, 20, 0xFF336699);
  t.pumpWidget(topLeft(make<SizedBox>(
      {.width = 100.0,
       .child = Image::bitmap(bitmap, {.key = valueKey("img"), .fit = BoxFit::contain})})));
  t.pump();  // the provider resolves in a microtask
  EXPECT_EQ(t.getSize(find::byKey(valueKey("img"))), (Size{100, 50}));
  // Each image command overwrites the flag, so the last one decides; it must draw this bitmap over
  // the full 100 x 50.
  bool drew = false;
  for (const auto* c : t.lastFrame().drawCommands())
    if (c->op == RecordingCanvas::Op::drawImageRect)
      drew = c->image == bitmap && c->rect == Rect::fromLTWH(0, 0, 100, 50);
  EXPECT_TRUE(drew);

  // A provider that fails shows the error builder, which handles the failure: nothing is
  // reported. Without one the failure goes to the hook.
  t.pumpWidget(Image::memory(
      std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3}),
      {.errorBuilder = [](BuildContext&, std::exception_ptr) { return make<Text>("broken"); }}));
  // The three bytes do not decode as an image. As with the good bitmap, the outcome arrives after
  // the first build, so a second pump is needed to show it.
  t.pump();
  EXPECT_TRUE(find::text("broken").exists());
  // An empty list here also means that the single error counted below belongs to the image without
  // an error builder.
  EXPECT_TRUE(t.takeErrors().empty());
  // The bytes are the same as before, so the missing error builder is the only difference between
  // the two images.
  t.pumpWidget(Image::memory(
      std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3})));
  t.pump();
  auto errors = t.takeErrors();
  // Exactly one report is expected for the failed load, and the check protects errors[0] below.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].library, "image resource service");
}

}  // namespace
}  // namespace ui
