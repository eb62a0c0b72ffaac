// Ellipsised lines cut from the word widths other paragraphs measured: the same layout and
// pixels as a line shaped whole first, in every script, and fewer shapings for a row whose words
// were seen before.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/runtime/text.hpp"
#include "platform/ui_raster/pango_paragraph.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace ui {
namespace {

TextStyle rowStyle(double size, FontWeight weight = FontWeight::w400) {
  TextStyle s;
  s.fontSize = size;
  s.fontWeight = weight;
  s.color = Color(0xFF191919);
  return s;
}

ParagraphStyle cutToOneLine(TextDirection direction = TextDirection::ltr,
                            TextAlign align = TextAlign::start) {
  ParagraphStyle ps;
  ps.maxLines = 1;
  ps.ellipsis = "…";
  ps.textDirection = direction;
  ps.textAlign = align;
  return ps;
}

// The paragraph's pixels on a white surface of its size.
std::vector<unsigned char> paintedPixels(const Paragraph& p) {
  const int w = static_cast<int>(p.width()) + 4, h = static_cast<int>(p.height()) + 4;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  dynamic_cast<const PangoParagraph&>(p).paint(cr, Offset(2, 2));
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> out(data, data + std::size_t(cairo_image_surface_get_stride(surface)) *
                                                  static_cast<std::size_t>(h));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return out;
}

void expectLaidOutAlike(const Paragraph& shared, const Paragraph& whole) {
  EXPECT_EQ(shared.visibleText(), whole.visibleText());
  EXPECT_EQ(shared.didExceedMaxLines(), whole.didExceedMaxLines());
  EXPECT_EQ(shared.height(), whole.height());
  EXPECT_EQ(shared.longestLine(), whole.longestLine());
  const auto a = shared.computeLineMetrics(), b = whole.computeLineMetrics();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].startIndex, b[i].startIndex);
    EXPECT_EQ(a[i].endIndex, b[i].endIndex);
    EXPECT_EQ(a[i].width, b[i].width);
    EXPECT_EQ(a[i].left, b[i].left);
    EXPECT_EQ(a[i].baseline, b[i].baseline);
    EXPECT_EQ(a[i].ascent, b[i].ascent);
    EXPECT_EQ(a[i].descent, b[i].descent);
  }
  // Where every character went.
  const int length = static_cast<int>(runtime::utf16Length(whole.plainText()));
  for (int i = 0; i < length; ++i)
    EXPECT_EQ(shared.getBoxesForRange(i, i + 1), whole.getBoxesForRange(i, i + 1)) << "at " << i;
  EXPECT_EQ(paintedPixels(shared), paintedPixels(whole));
}

TEST(PangoSharedWidthsTest, CutsAsALineShapedWhole) {
  struct Case {
    const char* name;
    std::vector<ParagraphRun> runs;
    ParagraphStyle style = cutToOneLine();
  };
  const Case cases[] = {
      {"latin", {{"The quick brown fox jumps over the lazy dog, again and again", rowStyle(14)}}},
      {"accents and greek",
       {{"cafe\xCC\x81 nai\xCC\x88ve re\xCC\x81sume\xCC\x81 \xCE\xB1\xCE\xB2\xCE\xB3 "
         "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 words after words",
         rowStyle(13)}}},
      {"cjk", {{"今天看完了这本书写得真好开头的一段文字用来在列表里展示摘要", rowStyle(14)}}},
      {"row line",
       {{"纪录片 AI AI FM FM 2024 晨间新闻 电影原声 书单 访谈录 夜读 周末 jazz review · 4999",
         rowStyle(12)}}},
      {"kana and full-width forms",
       {{"ひらがな カタカナ，全角！ ＡＢＣ 第二季 talk · 纪录片 夜读 review 2024 音乐现场",
         rowStyle(13)}}},
      {"kana with a voicing mark",
       {{"\xE3\x81\x8B\xE3\x82\x99\xE3\x81\x8D ひらがな カタカナ 第二季 talk 纪录片 夜读 review",
         rowStyle(13)}}},
      {"two styles",
       {{"晨间新闻 Morning ", rowStyle(12, FontWeight::w600)},
        {"播客 weekend 城市漫步 Live 音乐现场 podcast 夜读", rowStyle(15)}}},
      {"centred",
       {{"centred text that runs well past the line it is shown in", rowStyle(12)}},
       cutToOneLine(TextDirection::ltr, TextAlign::center)},
      {"right to left base",
       {{"a line laid out from the right, long enough to be cut", rowStyle(12)}},
       cutToOneLine(TextDirection::rtl)},
      {"arabic",
       {{"مرحبا بالعالم هذا نص طويل جدا لاختبار القطع في نهاية السطر", rowStyle(14)}},
       cutToOneLine(TextDirection::rtl)},
      {"hebrew in ltr", {{"שלום עולם זהו טקסט ארוך מאוד כדי לבדוק את החיתוך", rowStyle(14)}}},
      {"thai with marks", {{"สวัสดีครับ นี่คือข้อความภาษาไทยที่ยาวมากเพื่อทดสอบการตัด", rowStyle(14)}}},
      {"devanagari", {{"नमस्ते दुनिया यह एक बहुत लंबा वाक्य है जो कटना चाहिए", rowStyle(14)}}},
      {"emoji sequences",
       {{std::string("👩‍👩‍👧‍👦 family 👍🏽 thumbs ") +
             "🇨🇳 flag ❤️ heart " + "1️⃣ keycap 🏳️‍🌈 and words",
         rowStyle(14)}}},
      {"just past the width", {{"fits nearly", rowStyle(14)}}},
      {"two lines",
       {{"a paragraph long enough to take two lines and be cut after", rowStyle(12)}},
       [] {
         ParagraphStyle ps = cutToOneLine();
         ps.maxLines = 2;
         return ps;
       }()},
  };
  PangoTextEngine whole({.shareWordWidths = false});
  PangoTextEngine shared;
  for (const auto& c : cases) {
    for (double width : {30.0, 75.0, 140.0, 260.0}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
      // Another paragraph of the same words first, as rows before this one.
      auto before = shared.createParagraph(c.style, c.runs);
      before->layout(width);
      auto a = shared.createParagraph(c.style, c.runs);
      a->layout(width);
      auto b = whole.createParagraph(c.style, c.runs);
      b->layout(width);
      expectLaidOutAlike(*a, *b);
      expectLaidOutAlike(*before, *b);
    }
  }
  // The lines that could were cut from shared widths.
  EXPECT_GT(shared.measuredWordCount(), 0u);
  EXPECT_LT(shared.shapingCount(), 2 * whole.shapingCount());
}

// A new row whose words were all seen is cut in two shapings (the cut and the next cut, which
// no longer fits), its whole text never shaped; the words it measured are forgotten with the
// last paragraph that used them.
TEST(PangoSharedWidthsTest, ARowOfKnownWordsIsCutWithoutShapingItWhole) {
  PangoTextEngine engine;
  const std::string words = "晨间新闻 Morning 播客 访谈录 weekend 城市漫步 Live 音乐现场 podcast";
  {
    auto first = engine.createParagraph(cutToOneLine(), {{words + " " + words, rowStyle(12)}});
    first->layout(400);
    const std::size_t measured = engine.measuredWordCount();
    EXPECT_GT(measured, 0u);
    const std::size_t before = engine.shapingCount();
    auto next = engine.createParagraph(cutToOneLine(), {{"podcast Live " + words, rowStyle(12)}});
    next->layout(150);
    EXPECT_TRUE(next->didExceedMaxLines());
    EXPECT_LE(engine.shapingCount() - before, 2u);
    EXPECT_EQ(engine.measuredWordCount(), measured);
    EXPECT_GT(engine.knownWordCount(), 0u);
  }
  EXPECT_EQ(engine.knownWordCount(), 0u);
}

// Rows of known words, each cut where the width runs out: a cut whose next one is past the width
// by the measured widths is shaped alone, the next not shaped to tell, and every row is the
// line shaped whole. The rows' ends meet the width at every phase, the mark kerned against
// Latin and Chinese letters and digits.
TEST(PangoSharedWidthsTest, ACutWellWithinTheWidthIsShapedOnce) {
  const char* words[] = {"晨间新闻", "Morning", "播客", "访谈录", "weekend", "Tea",   "Live",
                         "podcast",  "夜读",    "2024", "AV",     "review",  "jazz.", "r.T"};
  PangoTextEngine whole({.shareWordWidths = false});
  PangoTextEngine shared;
  std::size_t rows = 0;
  const std::size_t before = shared.shapingCount();
  for (int row = 0; row < 28; ++row) {
    std::string text;
    for (int i = 0; i < 16; ++i)
      text += std::string(i ? " " : "") + words[(row * 5 + i * (row % 3 + 1)) % std::size(words)];
    for (const double width : {150.0, 151.5, 153.25, 200.0}) {
      SCOPED_TRACE(text + " at " + std::to_string(width));
      const std::vector<ParagraphRun> runs{{text, rowStyle(12)}};
      auto a = shared.createParagraph(cutToOneLine(), runs);
      a->layout(width);
      auto b = whole.createParagraph(cutToOneLine(), runs);
      b->layout(width);
      ASSERT_TRUE(a->didExceedMaxLines());
      expectLaidOutAlike(*a, *b);
      ++rows;
    }
  }
  // The first rows measure their words, each shaping its own; the cuts take two shapings at
  // most, one when well within the width.
  EXPECT_LT(shared.shapingCount() - before, 2 * rows);
}

// A paragraph whose line was cut from measured words (its whole text never laid out) and then
// laid out at other widths (the whole text fitting, wrapped, cut again) is at each width what a
// paragraph shaped whole and laid out there first is, intrinsic widths included.
TEST(PangoSharedWidthsTest, ACutParagraphLaysOutAgainAsAFreshOne) {
  struct Case {
    const char* name;
    std::vector<ParagraphRun> runs;
    ParagraphStyle style = cutToOneLine();
  };
  TextStyle spaced = rowStyle(13);
  spaced.letterSpacing = 1.5;
  ParagraphRun picture;
  picture.isPlaceholder = true;
  picture.style = rowStyle(13);
  picture.placeholder.size = Size(18, 14);
  ParagraphStyle wrapped;
  ParagraphStyle twoLines = cutToOneLine();
  twoLines.maxLines = 2;
  const Case cases[] = {
      {"row line",
       {{"纪录片 AI AI FM FM 2024 晨间新闻 电影原声 书单 访谈录 夜读 周末 jazz review · 4999",
         rowStyle(12)}}},
      {"latin", {{"The quick brown fox jumps over the lazy dog, again and again", rowStyle(16)}}},
      {"cjk", {{"今天看完了这本书写得真好开头的一段文字用来在列表里展示摘要", rowStyle(11)}}},
      {"arabic",
       {{"مرحبا بالعالم هذا نص طويل جدا لاختبار القطع في نهاية السطر", rowStyle(14)}},
       cutToOneLine(TextDirection::rtl)},
      {"emoji and words",
       {{std::string("👩‍👩‍👧‍👦 family 👍🏽 thumbs ") +
             "🇨🇳 flag ❤️ heart " + "and words after them",
         rowStyle(14)}}},
      {"two styles",
       {{"晨间新闻 Morning ", rowStyle(12, FontWeight::w600)},
        {"播客 weekend 城市漫步 Live 音乐现场 podcast 夜读", rowStyle(15)}}},
      {"letter spaced", {{"spaced letters in a line that runs past its row", spaced}}},
      {"with a placeholder",
       {{"a picture ", rowStyle(13)},
        picture,
        {" inside a line that runs on and on", rowStyle(13)}}},
      {"wrapped",
       {{"a paragraph long enough to wrap at these widths, and then some", rowStyle(12)}},
       wrapped},
      {"two lines cut",
       {{"a paragraph long enough to take two lines and be cut after them both", rowStyle(12)}},
       twoLines},
  };
  PangoTextEngine whole({.shareWordWidths = false});
  PangoTextEngine shared;
  for (const auto& c : cases) {
    // The words are known from a row before.
    shared.createParagraph(c.style, c.runs)->layout(120);
    auto again = shared.createParagraph(c.style, c.runs);
    for (const double width : {120.0, 2000.0, 75.0, kInfinity, 120.0}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
      again->layout(width);
      auto fresh = whole.createParagraph(c.style, c.runs);
      fresh->layout(width);
      expectLaidOutAlike(*again, *fresh);
      EXPECT_EQ(again->maxIntrinsicWidth(), fresh->maxIntrinsicWidth());
      EXPECT_EQ(again->minIntrinsicWidth(), fresh->minIntrinsicWidth());
    }
  }
}

}  // namespace
}  // namespace ui
