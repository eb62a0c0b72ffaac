// What laying out real text costs in shapings, and long texts, which are shaped in pieces.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/text/text_painter.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace ui {
namespace {

TextStyle sized(double size) {
  TextStyle s;
  s.fontSize = size;
  s.color = Color(0xFF191919);
  return s;
}

InlineSpanPtr text(const std::string& t, double size = 16) {
  return textSpan({.text = t, .style = sized(size)});
}

class PangoLayoutCostTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = TextEngine::setCurrent(engine_); }
  void TearDown() override { TextEngine::setCurrent(previous_); }
  std::size_t shapings() const { return engine_->shapingCount(); }

  std::shared_ptr<PangoTextEngine> engine_ = std::make_shared<PangoTextEngine>();
  std::shared_ptr<TextEngine> previous_;
};

TEST_F(PangoLayoutCostTest, SameTextStyleAndWidthIsShapedOnce) {
  struct Case {
    const char* name;
    std::string text;
    TextAlign align;
    double maxWidth;
  };
  const Case cases[] = {
      {"label narrower than the box", "今天 更早", TextAlign::start, 200},
      {"wrapped paragraph", "a paragraph long enough to wrap at this width, twice over",
       TextAlign::start, 120},
      {"centred label", "更早", TextAlign::center, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine_->paragraphCache().clear();
    const std::size_t start = shapings();
    TextPainter first(text(c.text), c.align);
    first.layout(0, c.maxWidth);
    const std::size_t once = shapings();
    // A left-aligned text is shaped once even though it is laid out at the box's width and then
    // at its own; a centred one needs its own width for the centring.
    EXPECT_EQ(once - start, c.align == TextAlign::center ? 2u : 1u);
    // A second painter (a dry layout, a rebuilt row) and a second layout cost no shaping.
    TextPainter second(text(c.text), c.align);
    second.layout(0, c.maxWidth);
    first.markNeedsLayout();
    first.layout(0, c.maxWidth);
    EXPECT_EQ(shapings(), once);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(second.computeLineMetrics().size(), first.computeLineMetrics().size());
    // Another width or style is another layout.
    TextPainter narrower(text(c.text), c.align);
    narrower.layout(0, c.maxWidth / 2);
    TextPainter bigger(text(c.text, 20), c.align);
    bigger.layout(0, c.maxWidth);
    EXPECT_GT(shapings(), once + 1);
    engine_->paragraphCache().clear();
    const std::size_t before = shapings();
    // Keeping a width that needs no new lines is exact: same size as a fresh layout.
    TextPainter fresh(text(c.text), c.align);
    fresh.layout(0, first.width());
    EXPECT_NEAR(fresh.width(), first.width(), 1e-9);
    EXPECT_NEAR(fresh.height(), first.height(), 1e-9);
    EXPECT_GT(shapings(), before);
  }
}

// An ellipsised line is cut where the most text fits before the mark, found from where the
// uncut line's glyphs put it: a handful of shapings, not one for each halving of the line.
TEST_F(PangoLayoutCostTest, AnEllipsisedLineIsCutInAFewShapings) {
  struct Case {
    const char* name;
    std::string text;
    double size;
    double width;
  };
  const Case cases[] = {
      {"mixed row line",
       "纪录片 AI AI FM FM 2024 晨间新闻 电影原声 书单 访谈录 夜读 周末 jazz review · 4999", 12,
       290},
      {"latin words", "a secondary line that is much longer than the row it is shown in, by far",
       13, 150},
      {"chinese only", "今天看完了这本书写得真好开头的一段文字用来在列表里展示摘要", 14, 120},
      {"one long word", "unbreakablewordhereandthereandeverywhere", 12, 90},
      {"narrow", "晨间新闻 Morning 播客", 12, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParagraphStyle ps;
    ps.maxLines = 1;
    ps.ellipsis = "…";
    engine_->paragraphCache().clear();
    auto p = engine_->createParagraph(ps, {ParagraphRun{c.text, sized(c.size)}});
    const std::size_t before = shapings();
    p->layout(c.width);
    EXPECT_LE(shapings() - before, 5u);
    ASSERT_TRUE(p->didExceedMaxLines());
    const std::string visible = p->visibleText();
    ASSERT_GE(visible.size(), 3u);
    ASSERT_EQ(visible.substr(visible.size() - 3), "…");
    const std::string kept = visible.substr(0, visible.size() - 3);
    ASSERT_EQ(c.text.rfind(kept, 0), 0u) << visible;
    for (const auto& l : p->computeLineMetrics()) EXPECT_LE(l.width, c.width + 1e-6);
    // One more character (spaces before it are trimmed) and the mark no longer fit.
    std::size_t next = kept.size();
    while (next < c.text.size() && c.text[next] == ' ') ++next;
    if (next >= c.text.size()) continue;
    ++next;
    while (next < c.text.size() && (static_cast<unsigned char>(c.text[next]) & 0xC0) == 0x80)
      ++next;
    auto longer =
        engine_->createParagraph({}, {ParagraphRun{c.text.substr(0, next) + "…", sized(c.size)}});
    longer->layout(kInfinity);
    EXPECT_GT(longer->longestLine(), c.width) << visible;
  }
}

// A long text is shaped in pieces: the pieces must not show. Lines still cover the text once,
// in order, within the width; the narrowest width is the widest word.
TEST_F(PangoLayoutCostTest, LongTextsLayOutLikeShortOnes) {
  std::string words;
  while (words.size() < 6000) words += "ab cd efg hijk ";
  words += "unbreakablewordhere tail";
  auto p = engine_->createParagraph({}, {ParagraphRun{words, sized(12)}});
  p->layout(150);
  auto lines = p->computeLineMetrics();
  ASSERT_GT(lines.size(), 50u);
  int expectedStart = 0;
  for (const auto& l : lines) {
    EXPECT_EQ(l.startIndex, expectedStart);
    EXPECT_LE(l.width, 150 + 1e-6);
    expectedStart = l.endIndex;
  }
  EXPECT_EQ(lines.back().endIndex, static_cast<int>(words.size()));
  auto alone = engine_->createParagraph({}, {ParagraphRun{"unbreakablewordhere", sized(12)}});
  alone->layout(kInfinity);
  EXPECT_NEAR(p->minIntrinsicWidth(), alone->longestLine(), 0.01);

  // A long run without spaces (a URL) is cut only where a break may go.
  std::string url = "https://example.com/";
  while (url.size() < 5000) url += "abcdefghij0123456789";
  auto u = engine_->createParagraph({}, {ParagraphRun{url, sized(12)}});
  u->layout(200);
  auto urlLines = u->computeLineMetrics();
  ASSERT_GT(urlLines.size(), 10u);
  for (const auto& l : urlLines) EXPECT_LE(l.width, 200 + 1e-6);
  EXPECT_EQ(urlLines.back().endIndex, static_cast<int>(url.size()));
}

}  // namespace
}  // namespace ui
