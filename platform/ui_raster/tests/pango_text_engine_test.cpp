/*
 * Checks what a paragraph built by the Pango engine reports about itself: line breaks, metrics,
 * boxes, positions, intrinsic widths and painted runs. Expected numbers lean on an ideograph being
 * as wide as its font size, so a size 10 text of n ideographs should measure about 10n. Most
 * checks build a paragraph from runs, lay it out at a width and then query it, since the line
 * results depend on that width. The last test goes through a text painter and a raster surface
 * instead, with the engine installed as the current one. The font checks need Noto Sans CJK SC on
 * the machine.
 */
#include "platform/ui_raster/pango_text_engine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/text.hpp"
#include "platform/ui/text/text_painter.hpp"
#include "platform/ui_raster/pango_paragraph.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace ui {
namespace {

// The fallback names a family that the tests expect to be absent, so Chinese text here also goes
// through the engine's replacement of missing families.
TextStyle sized(double size) {
  TextStyle s;
  s.fontSize = size;
  s.color = Color(0xFF191919);
  s.fontFamilyFallback = std::vector<std::string>{"PingFang SC"};
  return s;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own engine.
// Paragraphs are asked of that engine directly, and the current text engine is left alone.
class PangoEngineTest : public ::testing::Test {
 protected:
  // Returns the paragraph without laying it out, for tests that ask for intrinsic widths first or
  // lay the same paragraph out several times.
  std::shared_ptr<Paragraph> make(const std::string& text, TextStyle style = sized(10),
                                  ParagraphStyle ps = {}) {
    return engine.createParagraph(ps, {ParagraphRun{text, std::move(style)}});
  }
  std::shared_ptr<Paragraph> laidOut(const std::string& text, double width,
                                     TextStyle style = sized(10), ParagraphStyle ps = {}) {
    auto p = make(text, std::move(style), std::move(ps));
    p->layout(width);
    return p;
  }
  PangoTextEngine engine;
};

TEST_F(PangoEngineTest, CjkGlyphsAreOneEmWideAndFallBackToNotoCjk) {
  auto p = laidOut("今天 更早", kInfinity, sized(20));
  auto first = p->getBoxesForRange(0, 1);
  ASSERT_EQ(first.size(), 1u);
  // At font size 20 one ideograph advances 20; the tolerance allows for rounding in the font's
  // metrics.
  EXPECT_NEAR(first[0].rect.width(), 20, 0.5);
  // Four ideographs and one space.
  EXPECT_GT(p->longestLine(), 80);
  // The four ideographs take 80 of this, which leaves less than 12 for the space.
  EXPECT_LT(p->longestLine(), 92);
  // With no finite width to fill, the paragraph is as wide as its longest line.
  EXPECT_EQ(p->width(), p->longestLine());
  auto* pango = dynamic_cast<PangoParagraph*>(p.get());
  ASSERT_NE(pango, nullptr);
  EXPECT_EQ(pango->fontFamilyAt(0), "Noto Sans CJK SC");
  EXPECT_EQ(pango->fontFamilyAt(4), "Noto Sans CJK SC");
}

TEST_F(PangoEngineTest, FamiliesTheMachineLacksAreReplacedOrDropped) {
  const FontFamilies& f = engine.families();
  // An assertion that ends the test, because the expectations below name this family as the
  // replacement.
  ASSERT_TRUE(f.isInstalled("Noto Sans CJK SC"));
  EXPECT_FALSE(f.isInstalled("PingFang SC"));
  EXPECT_EQ(f.resolve(std::string("PingFang SC"), std::nullopt),
            std::vector<std::string>{"Noto Sans CJK SC"});
  // Family names are matched without regard to case.
  EXPECT_EQ(f.resolve(std::string("pingfang sc"), std::nullopt),
            std::vector<std::string>{"Noto Sans CJK SC"});
  auto withDefault =
      f.resolve(std::nullopt, std::vector<std::string>{"No Such Family 123", "PingFang SC"});
  // Two names were asked for and two come back, but not the same two: a default family is put
  // first, the unknown name is dropped, and the missing Chinese family is replaced.
  ASSERT_EQ(withDefault.size(), 2u);
  EXPECT_NE(withDefault[0], "sans-serif") << "generic names become the installed family";
  EXPECT_EQ(withDefault[1], "Noto Sans CJK SC");
  EXPECT_EQ(f.resolve(std::string("a,b;c"), std::nullopt).back(), "Noto Sans CJK SC");

  // The primary family named with a missing CJK family still shows Chinese.
  TextStyle s = sized(16);
  s.fontFamily = "PingFang SC";
  // Without the fallback list, the Chinese font can come from the primary family's replacement or
  // the engine's own default, not from the helper's fallback.
  s.fontFamilyFallback.reset();
  auto p = laidOut("早", kInfinity, s);
  EXPECT_EQ(dynamic_cast<PangoParagraph*>(p.get())->fontFamilyAt(0), "Noto Sans CJK SC");
}

TEST_F(PangoEngineTest, BreaksLinesToTheWidth) {
  // Four ideographs take 40 of the 45 and a fifth would need 50, so ten of them split 4, 4 and 2,
  // with lines starting at 0, 4 and 8.
  auto p = laidOut("一二三四五六七八九十", 45);
  auto lines = p->computeLineMetrics();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].startIndex, 0);
  EXPECT_EQ(lines[1].startIndex, 4);
  EXPECT_EQ(lines[2].startIndex, 8);
  EXPECT_EQ(lines[2].endIndex, 10);
  EXPECT_NEAR(lines[0].width, 40, 0.5);
  EXPECT_NEAR(lines[2].width, 20, 0.5);
  // At a finite width the paragraph reports the width it was given, though its longest line is
  // only 40.
  EXPECT_EQ(p->width(), 45);
  EXPECT_NEAR(p->height(), lines[0].height * 3, 0.01);
  EXPECT_NEAR(lines[1].baseline - lines[0].baseline, lines[0].height, 0.01);
  EXPECT_FALSE(p->didExceedMaxLines());
  EXPECT_EQ(p->visibleText(), "一二三四\n五六七八\n九十");

  // Latin text breaks after spaces, not inside words.
  auto latin = laidOut("alpha beta gamma", 45);
  // Visible text joins lines with a newline and keeps the space at which a line broke.
  EXPECT_EQ(latin->visibleText(), "alpha \nbeta \ngamma");
  EXPECT_FALSE(latin->computeLineMetrics()[0].hardBreak);

  auto hard = laidOut("一\n二", kInfinity);
  auto hl = hard->computeLineMetrics();
  ASSERT_EQ(hl.size(), 2u);
  EXPECT_TRUE(hl[0].hardBreak);
  // The newline is character 1 and belongs to the line it ends, so the next line starts at 2.
  EXPECT_EQ(hl[1].startIndex, 2);
  EXPECT_EQ(hard->visibleText(), "一\n二");
}

TEST_F(PangoEngineTest, MaxLinesCutsAndEllipsizes) {
  struct Case {
    std::optional<int> maxLines;
    std::optional<std::string> ellipsis;
    double width;
    std::string visible;
    bool exceeded;
  } cases[] = {
      {2, std::nullopt, 45, "一二三四\n五六七八", true},
      {2, "…", 45, "一二三四\n五六七…", true},
      {3, "…", 45, "一二三四\n五六七八\n九十", false},
      {std::nullopt, "…", 45, "一二三…", true},  // an ellipsis alone means one line
      {0, "…", 45, "一二三…", true},             // fewer than one line counts as one
      {1, "...", 45, "一二三...", true},
      {1, "……", 45, "一二……", true},
  };
  for (const auto& c : cases) {
    ParagraphStyle ps;
    ps.maxLines = c.maxLines;
    ps.ellipsis = c.ellipsis;
    auto p = laidOut("一二三四五六七八九十", c.width, sized(10), ps);
    EXPECT_EQ(p->visibleText(), c.visible) << c.visible;
    EXPECT_EQ(p->didExceedMaxLines(), c.exceeded) << c.visible;
    for (const auto& l : p->computeLineMetrics()) EXPECT_LE(l.width, c.width + 1e-6) << c.visible;
    // Cutting affects what is shown; the paragraph still holds its full text.
    EXPECT_EQ(p->plainText(), "一二三四五六七八九十");
  }
  // A line kept whole keeps its hard break.
  ParagraphStyle two;
  two.maxLines = 1;
  auto broken = laidOut("一\n二", kInfinity, sized(10), two);
  // The newline that ended the kept line is not part of the visible text; the break is reported
  // through the line's metrics.
  EXPECT_EQ(broken->visibleText(), "一");
  EXPECT_TRUE(broken->didExceedMaxLines());
  EXPECT_TRUE(broken->computeLineMetrics().at(0).hardBreak);

  // The last line takes text beyond where it broke at a word, cut inside the word.
  ParagraphStyle ps;
  ps.maxLines = 1;
  ps.ellipsis = "…";
  auto p = laidOut("Hello wonderful world", 70, sized(12), ps);
  auto lines = p->computeLineMetrics();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LE(lines[0].width, 70);
  std::string v = p->visibleText();
  // The mark is three bytes in UTF-8. The size test comes first so that the subtraction cannot
  // wrap around on a shorter string, and it also requires some text before the mark.
  EXPECT_TRUE(v.size() > 3 && v.compare(v.size() - 3, 3, "…") == 0) << v;
  EXPECT_EQ(v.rfind("Hello w", 0), 0u)
      << "the last line is cut inside the word that did not fit: " << v;
  auto runs = p->paintedRuns();
  ASSERT_FALSE(runs.empty());
  // The mark is painted as part of the last run, so it must appear there as well as in the visible
  // text.
  EXPECT_EQ(runs.back().text.substr(runs.back().text.size() - 3), "…");
  // A range reaching past the end of the text is accepted.
  EXPECT_EQ(p->getBoxesForRange(0, 100).size(), 1u);
}

TEST_F(PangoEngineTest, WeightSizeHeightAndSpacingChangeTheLayout) {
  TextStyle regular = sized(20);
  TextStyle bold = regular;
  bold.fontWeight = FontWeight::bold;
  double wr = laidOut("Wide words", kInfinity, regular)->longestLine();
  double wb = laidOut("Wide words", kInfinity, bold)->longestLine();
  EXPECT_GT(wb, wr);

  double small = laidOut("Wide words", kInfinity, sized(10))->longestLine();
  EXPECT_NEAR(small * 2, wr, 0.5);

  TextStyle tall = sized(20);
  tall.height = 1.5;
  auto line = laidOut("一", kInfinity, tall)->computeLineMetrics().at(0);
  // The height is a multiple of the font size: 1.5 times 20 gives 30.
  EXPECT_NEAR(line.height, 30, 0.5);
  EXPECT_NEAR(line.ascent + line.descent, line.height, 1e-9);

  TextStyle spaced = sized(20);
  spaced.letterSpacing = 2;
  double ws = laidOut("abcd", kInfinity, spaced)->longestLine();
  double w0 = laidOut("abcd", kInfinity, sized(20))->longestLine();
  // Spacing of 2 over four letters adds 6 if it goes only between them and 8 if it also follows
  // the last; both are accepted.
  EXPECT_GE(ws - w0, 6 - 0.5);
  EXPECT_LE(ws - w0, 8 + 0.5);

  ParagraphStyle scaled;
  scaled.textScaleFactor = 2;
  EXPECT_NEAR(
      laidOut("一", kInfinity, sized(10), scaled)->getBoxesForRange(0, 1).at(0).rect.width(), 20,
      0.5);
}

TEST_F(PangoEngineTest, AlignsLinesWithinTheWidth) {
  struct Case {
    TextAlign align;
    TextDirection direction;
    // The text is 20 wide in a box of 100, leaving 80 free: half of it goes before a centred line,
    // all of it before a right-aligned one. The start side is the right in a right-to-left
    // paragraph.
    double left;
  } cases[] = {
      {TextAlign::left, TextDirection::ltr, 0},    {TextAlign::start, TextDirection::ltr, 0},
      {TextAlign::center, TextDirection::ltr, 40}, {TextAlign::right, TextDirection::ltr, 80},
      {TextAlign::end, TextDirection::ltr, 80},    {TextAlign::start, TextDirection::rtl, 80},
  };
  for (const auto& c : cases) {
    ParagraphStyle ps;
    ps.textAlign = c.align;
    ps.textDirection = c.direction;
    auto p = laidOut("一二", 100, sized(10), ps);
    auto line = p->computeLineMetrics().at(0);
    EXPECT_NEAR(line.left, c.left, 0.5) << static_cast<int>(c.align);
    auto box = p->getBoxesForRange(0, 2).at(0).rect;
    EXPECT_NEAR(box.left, c.left, 0.5) << static_cast<int>(c.align);
  }
}

TEST_F(PangoEngineTest, PositionQueriesUseUtf16Offsets) {
  auto p = laidOut("一二三四五六七八九十", 45);
  // The second ideograph spans 10 to 20 with its middle at 15, so 12 falls to its leading edge and
  // 16 to its trailing one.
  EXPECT_EQ(p->getPositionForOffset({12, 5}).offset, 1);
  EXPECT_EQ(p->getPositionForOffset({16, 5}).offset, 2);  // nearer the trailing edge
  auto end = p->getPositionForOffset({44, 5});
  EXPECT_EQ(end.offset, 4);
  // Offset 4 is both the end of the first line and the start of the second; upstream affinity ties
  // it to the first.
  EXPECT_EQ(end.affinity, TextAffinity::upstream);
  double lineHeight = p->computeLineMetrics()[0].height;
  EXPECT_EQ(p->getPositionForOffset({1, lineHeight * 1.5}).offset, 4);
  // Points outside the paragraph go to the nearest end of the text.
  EXPECT_EQ(p->getPositionForOffset({-50, -50}).offset, 0);
  EXPECT_EQ(p->getPositionForOffset({500, 500}).offset, 10);
  EXPECT_EQ(p->getLineBoundary({5}), (TextRange{4, 8}));

  // A character outside the basic plane counts two UTF-16 units.
  auto astral = laidOut(
      "\xF0\x9F\x98\x80"
      "ab",
      kInfinity);
  // The emoji counts two units and the letters one each, so the first letter is at range 2 to 3.
  EXPECT_EQ(runtime::utf16Length(astral->plainText()), 4u);
  auto face = astral->getBoxesForRange(0, 2);
  auto a = astral->getBoxesForRange(2, 3);
  ASSERT_EQ(face.size(), 1u);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_NEAR(a[0].rect.left, face[0].rect.right, 0.01);
  EXPECT_EQ(astral->computeLineMetrics()[0].endIndex, 4);

  auto words = laidOut("hello big world", kInfinity);
  EXPECT_EQ(words->getWordBoundary({7}), (TextRange{6, 9}));
  // A space between words is a segment of its own.
  EXPECT_EQ(words->getWordBoundary({5}), (TextRange{5, 6}));
  auto cjk = laidOut("今天好", kInfinity);
  EXPECT_EQ(cjk->getWordBoundary({1}), (TextRange{1, 2}));
}

TEST_F(PangoEngineTest, PlaceholdersTakeTheirSize) {
  ParagraphRun text{"一", sized(10)};
  ParagraphRun box;
  box.isPlaceholder = true;
  box.style = sized(10);
  box.placeholder.size = {30, 20};
  box.placeholder.alignment = PlaceholderAlignment::bottom;
  auto p = engine.createParagraph({}, {text, box, ParagraphRun{"二", sized(10)}});
  p->layout(kInfinity);
  auto boxes = p->getBoxesForPlaceholders();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NEAR(boxes[0].rect.left, 10, 0.5);
  EXPECT_NEAR(boxes[0].rect.width(), 30, 0.01);
  EXPECT_NEAR(boxes[0].rect.height(), 20, 0.01);
  EXPECT_NEAR(p->longestLine(), 50, 0.5);
  EXPECT_GE(p->height(), 20);
  // The placeholder stands in the text as U+FFFC, three bytes but one character.
  EXPECT_EQ(p->plainText(), "一\xEF\xBF\xBC二");
  auto runs = p->paintedRuns();
  // The placeholder gives no painted run, but its 30 still pushes the second ideograph to 40.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "一");
  EXPECT_EQ(runs[1].text, "二");
  EXPECT_NEAR(runs[1].rect.left, 40, 0.5);
}

TEST_F(PangoEngineTest, IntrinsicWidths) {
  auto p = make("hello wonderful world");
  double whole = laidOut("hello wonderful world", kInfinity)->longestLine();
  double longestWord = laidOut("wonderful", kInfinity)->longestLine();
  // Intrinsic widths are available before any layout.
  EXPECT_NEAR(p->maxIntrinsicWidth(), whole, 0.01);
  EXPECT_NEAR(p->minIntrinsicWidth(), longestWord, 0.01);
  auto cjk = make("一二三");
  // Lines may break between ideographs, so the narrowest width is a single one.
  EXPECT_NEAR(cjk->minIntrinsicWidth(), 10, 0.5);
  EXPECT_NEAR(cjk->maxIntrinsicWidth(), 30, 0.5);
}

TEST_F(PangoEngineTest, ControlCharactersAndNoncharactersTakeNoRoom) {
  // A phone's text engine draws no glyph for them; Pango would draw a box a letter wide for each,
  // past the width measured for the words.
  const double plain = laidOut("兑换", kInfinity, sized(17))->longestLine();
  const double withEmoji = laidOut("兑换😀", kInfinity, sized(17))->longestLine();
  struct Case {
    const char* name;
    std::string text;
    double width;
  };
  const Case cases[] = {
      {"C0 controls", "兑换\x01\x07\x1b\x7f", plain},
      {"NUL", std::string("兑\0换", 7), plain},
      {"C1 controls", "兑换\u0080\u009f", plain},
      {"noncharacters", "兑换\ufffe\uffff\ufdd0\U0001fffe\U0010ffff", plain},
      {"a noncharacter before an emoji", "兑换\ufffe😀", withEmoji},
      {"controls before an emoji", "兑换\x01\x1b\ufffe😀", withEmoji},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = make(c.text, sized(17));
    EXPECT_NEAR(p->maxIntrinsicWidth(), c.width, 0.01);
    // Laying out at exactly the measured width shows that measuring and line breaking agree: a
    // character given room in only one of them could push text onto a second line.
    p->layout(p->maxIntrinsicWidth());
    EXPECT_EQ(p->computeLineMetrics().size(), 1u);
    // Positions still count the text as given.
    EXPECT_EQ(runtime::utf16Length(p->plainText()), runtime::utf16Length(c.text));
  }
  // Tabs and line breaks keep their meaning; NEL is a line break, as U+2028 is.
  EXPECT_EQ(laidOut("兑换\u0085兑换", kInfinity, sized(17))->computeLineMetrics().size(), 2u);
  EXPECT_EQ(laidOut("兑换\n兑换", kInfinity, sized(17))->computeLineMetrics().size(), 2u);
  EXPECT_GT(laidOut("a\tb", kInfinity)->longestLine(), laidOut("ab", kInfinity)->longestLine());
}

TEST_F(PangoEngineTest, OddInputLaysOutWithoutHarm) {
  // The zero byte is appended by count because a literal would end at it.
  std::string bad = std::string("a\xFF\xFE") + std::string(1, '\0') + "b";
  auto p = make(bad);
  // The same paragraph is laid out again at each width, so one bad width must not spoil the next
  // layout.
  for (double w : {std::numeric_limits<double>::quiet_NaN(), -5.0, 0.0, 1e300, kInfinity}) {
    p->layout(w);
    EXPECT_GE(p->height(), 0);
    EXPECT_TRUE(std::isfinite(p->longestLine()));
  }
  EXPECT_TRUE(runtime::isValidUtf8(p->plainText()));
  // Five bytes give five units: each of the two invalid bytes is replaced by one character, and
  // the zero byte is kept.
  EXPECT_EQ(runtime::utf16Length(p->plainText()), 5u);

  auto empty = laidOut("", 100);
  // Empty text still has one line with a height, which gives a caret somewhere to stand.
  EXPECT_EQ(empty->computeLineMetrics().size(), 1u);
  EXPECT_GT(empty->height(), 0);
  EXPECT_EQ(empty->visibleText(), "");
  EXPECT_TRUE(empty->getBoxesForRange(0, 5).empty());

  TextStyle weird = sized(std::numeric_limits<double>::quiet_NaN());
  weird.letterSpacing = std::numeric_limits<double>::infinity();
  weird.height = -3;
  auto w = laidOut("一二", 100, weird);
  EXPECT_TRUE(std::isfinite(w->height()));
  auto noRuns = engine.createParagraph({}, {});
  noRuns->layout(10);
  EXPECT_EQ(noRuns->plainText(), "");
}

TEST(PangoEngineInstalled, TextPainterLaysOutAndPaintsThroughIt) {
  // The previous engine is kept and put back at the end, as the current engine is shared by the
  // whole process.
  auto previous = TextEngine::setCurrent(std::make_shared<PangoTextEngine>());
  TextStyle style = sized(20);
  TextPainter painter(textSpan({.text = "更早", .style = style}));
  painter.layout(0, 200);
  EXPECT_NEAR(painter.width(), 40, 0.5);
  RasterSurface surface(60, 40, 1.0);
  surface.canvas().drawColor(Color(0xFFFFFFFF), BlendMode::src);
  painter.paint(surface.canvas(), {5, 5});
  // Counts pixels whose red channel is below 100 within the 40 by 30 area starting at the paint
  // offset. The text colour's red is 0x19, or 25, against a white 255, so glyph cores count and
  // the background does not.
  int dark = 0;
  for (int y = 5; y < 35; ++y)
    for (int x = 5; x < 45; ++x) dark += ((surface.pixelAt(x, y) >> 16) & 0xFF) < 100;
  EXPECT_GT(dark, 30);
  TextEngine::setCurrent(previous);
}

}  // namespace
}  // namespace ui
