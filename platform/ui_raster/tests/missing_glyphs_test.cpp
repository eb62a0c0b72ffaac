// Text as a phone draws it: every script a phone's system fonts cover and colour emoji have
// their glyphs, from the platform's own font configuration; a character no font has is a screen
// problem naming the text and the character.
#include "platform/ui_raster/missing_glyphs.hpp"

#include <fontconfig/fontconfig.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui_raster/font_configuration.hpp"
#include "platform/ui_raster/pango_paragraph.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/raster_surface.hpp"
#include "platform/ui_raster/screen_problem_log.hpp"
#include "platform/ui_raster/tests/raster_test_support.hpp"

namespace ui::missing_glyphs_test {
namespace {

using raster_test::descriptions;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::WidgetTester;

// U+F8FF lies in the private use area: no system font has a glyph for it.
constexpr const char* kNoGlyph = "\xEF\xA3\xBF";

TextStyle style(double size = 17) {
  TextStyle s;
  s.fontSize = size;
  s.color = Color(0xFF191919);
  s.fontFamilyFallback = std::vector<std::string>{"PingFang SC"};
  return s;
}

std::shared_ptr<PangoParagraph> laidOut(PangoTextEngine& engine, const std::string& text,
                                        TextStyle s = style()) {
  auto p = std::dynamic_pointer_cast<PangoParagraph>(
      engine.createParagraph({}, {ParagraphRun{text, std::move(s)}}));
  p->layout(kInfinity);
  return p;
}

std::vector<std::string> names(const std::vector<char32_t>& characters) {
  std::vector<std::string> out;
  for (char32_t c : characters) out.push_back(codePointName(c));
  return out;
}

TEST(SystemFonts, EveryScriptAPhoneDrawsHasItsGlyphsInItsOwnFont) {
  struct Case {
    const char* text;
    const char* family;       // of the first character
    bool tallerLine = false;  // the symbol fonts' lines are taller than a line of text
  };
  const Case cases[] = {
      {"Nimbo Ελληνικά Кириллица", "Noto Sans"},
      {"浏览历史 ひらがな 한국어", "Noto Sans CJK SC"},
      // Vowel and tone marks above and below their consonants.
      {"ผู้ใช้ทดสอบ น้ำใจดี", "Noto Sans Thai UI"},
      // Conjuncts and vowel signs.
      {"नमस्ते दुनिया क्षत्रिय", "Noto Sans Devanagari UI"},
      {"مرحبا بالعالم", "Noto Sans Arabic UI"},
      {"שלום עולם", "Noto Sans Hebrew"},
      {"বাংলা தமிழ் తెలుగు ಕನ್ನಡ മലയാളം ગુજરાતી ਪੰਜਾਬੀ ଓଡ଼ିଆ සිංහල", "Noto Sans Bengali UI"},
      {"ខ្មែរ ລາວ မြန်မာ ქართული Հայերեն ኢትዮጵያ", "Noto Sans Khmer UI"},
      // Joiners, skin tones, flags (regional indicators and a tag sequence), keycaps.
      {"👩‍👩‍👧 👍🏽 🧑🏽‍💻 🇨🇳", "Noto Color Emoji"},
      {"🏳️‍🌈 1️⃣ ❤️", "Noto Color Emoji"},
      {"🏴󠁧󠁢󠁥󠁮󠁧󠁿", "Noto Color Emoji"},
      // Symbols, braille and mathematical letters no text font has.
      {"🜁 ⮝ ⠿ 𝐀 → ★", "Noto Sans Symbols", true},
  };
  PangoTextEngine engine;
  // A line of Chinese is the tallest a one-line slot is made for; a phone's script fonts keep
  // within it (the UI families), so a name in Arabic or Myanmar does not push a cell's column
  // past its bottom.
  const double lineHeight = laidOut(engine, "浏览历史")->height();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto p = laidOut(engine, c.text);
    EXPECT_THAT(names(p->missingGlyphs()), IsEmpty());
    EXPECT_EQ(p->fontFamilyAt(0), c.family);
    if (!c.tallerLine) {
      EXPECT_LE(p->height(), lineHeight);
    }
  }
}

TEST(SystemFonts, AreThePlatformsOwnConfigurationReadFromItsCache) {
  PangoTextEngine engine;
  laidOut(engine, "今天");
  const raster::FontConfiguration& used = raster::systemFontConfiguration();
  EXPECT_EQ(used.error, "");
  EXPECT_EQ(used.file, raster::defaultFontConfigurationFile());
  // Only the listed families: the CJK collection's other faces are left out.
  FcFontSet* fonts = FcConfigGetFonts(FcConfigGetCurrent(), FcSetSystem);
  ASSERT_NE(fonts, nullptr);
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* family = nullptr;
    ASSERT_EQ(FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family), FcResultMatch);
    const std::string name = reinterpret_cast<const char*>(family);
    EXPECT_EQ(name.find("Mono"), std::string::npos) << name;
    EXPECT_NE(name, "Noto Sans CJK JP");
  }
}

// The fonts fontconfig falls back through for a family, in order.
std::vector<std::string> fallbackOrder(const char* family) {
  raster::systemFontConfiguration();
  std::vector<std::string> out;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return out;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
    for (int i = 0; i < sorted->nfont; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
        out.emplace_back(reinterpret_cast<const char*>(file));
    }
    FcFontSetDestroy(sorted);
  }
  FcPatternDestroy(pattern);
  return out;
}

TEST(SystemFonts, EveryGenericNameFallsBackThroughTheSystemFontsInTheirOrder) {
  const std::vector<std::string> sans = fallbackOrder("sans-serif");
  ASSERT_GT(sans.size(), 30u);
  EXPECT_THAT(sans[0], HasSubstr("NotoSans-Regular"));
  for (const char* generic : {"sans", "serif", "monospace", "system-ui", "ui-sans-serif"}) {
    SCOPED_TRACE(generic);
    EXPECT_EQ(fallbackOrder(generic), sans);
  }
  // A named family comes first, the system fonts after it.
  const std::vector<std::string> named = fallbackOrder("Noto Sans Hebrew");
  ASSERT_EQ(named.size(), sans.size());
  EXPECT_THAT(named[0], HasSubstr("NotoSansHebrew"));
}

TEST(SystemFonts, AConfigurationThatCannotBeUsedSaysWhy) {
  raster_test::TempDir dir;
  const auto empty = dir.path() / "empty.conf";
  std::ofstream(empty) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>"
                       << (dir.path() / "none").string() << "</dir></fontconfig>\n";
  const auto broken = dir.path() / "broken.conf";
  std::ofstream(broken) << "<fontconfig><dir>";
  const struct {
    std::filesystem::path file;
    const char* error;
  } cases[] = {
      {dir.path() / "missing.conf", "no font configuration at"},
      {broken, "cannot be read"},
      {empty, "names no font"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    std::string error;
    FcConfig* config = raster::readFontConfiguration(c.file, error);
    EXPECT_EQ(config, nullptr);
    if (config) FcConfigDestroy(config);
    EXPECT_THAT(error, HasSubstr(c.error));
    EXPECT_THAT(error, HasSubstr(c.file.filename().string()));
  }
}

TEST(SystemFonts, EmojiAreDrawnInColourAtTheTextsSize) {
  PangoTextEngine engine;
  auto p = laidOut(engine, "😀", style(40));
  RasterSurface surface(60, 60, 2);
  surface.canvas().drawColor(Color(0xFFFFFFFF), BlendMode::src);
  surface.canvas().drawParagraph(p, {4, 4});
  // The face's yellow, not the text's near-black, and the glyph one em high, not the bitmap's
  // own size.
  int yellow = 0;
  double top = 1e9, bottom = -1e9;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 120; ++x) {
      const std::uint32_t px = surface.pixelAt(x, y);
      if (raster_test::redOf(px) > 200 && raster_test::greenOf(px) > 150 &&
          raster_test::blueOf(px) < 90)
        ++yellow;
      if (px != 0xFFFFFFFF) {
        top = std::min(top, y / 2.0);
        bottom = std::max(bottom, y / 2.0);
      }
    }
  }
  EXPECT_GT(yellow, 400);
  EXPECT_NEAR(bottom - top, 40, 8);
}

WidgetPtr card(const std::string& text) {
  return make<Align>(
      {.alignment = Alignment::topLeft(),
       .child = make<Container>({.color = Color(0xFFFFFFFF),
                                 .width = 300,
                                 .height = 60,
                                 .child = make<Text>(text, TextArgs{.style = style()})})});
}

TEST(MissingGlyphs, ATextWithACharacterNoFontHasIsAProblemNamingItAndTheText) {
  const std::string text = std::string("标志 ") + kNoGlyph + " ok";
  for (bool pango : {true, false}) {
    // Paragraphs of the fixed-metrics engine are judged as the canvas draws them.
    SCOPED_TRACE(pango ? "Pango engine" : "fixed-metrics engine");
    std::shared_ptr<TextEngine> previous;
    if (pango) previous = TextEngine::setCurrent(std::make_shared<PangoTextEngine>());
    {
      WidgetTester t;
      t.pumpWidget(card(text));
      raster_test::TempDir dir;
      t.screenshot((dir.path() / "shot.png").string());
      const auto problems = t.takeScreenProblems();
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_EQ(problems[0].kind(), ScreenProblemKind::missingGlyph);
      EXPECT_THAT(descriptions(problems),
                  ElementsAre("A text is drawn with a missing glyph: no font has U+F8FF \"" +
                              std::string(kNoGlyph) + "\" (in \"" + text + "\"). | text \"" + text +
                              "\" at (0.0, 0.0)"));
      // The runners list it too.
      EXPECT_THAT(ScreenProblemLog::find(t.binding()),
                  ElementsAre(HasSubstr("missing glyph: A text is drawn with a missing glyph")));
      DebugChecksScope off(false);
      EXPECT_EQ(t.checkMissingGlyphs(), 0u);
      EXPECT_EQ(findMissingGlyphs(t.binding()).size(), 1u);
    }
    if (pango) TextEngine::setCurrent(previous);
  }
}

TEST(MissingGlyphs, TextsInEveryScriptAndTextsOffTheScreenAreNone) {
  auto previous = TextEngine::setCurrent(std::make_shared<PangoTextEngine>());
  {
    WidgetTester t;
    t.pumpWidget(make<Column>(WidgetList{
        make<Text>(
            "ผู้ใช้ नमस्ते مرحبا שלום 👩‍👩‍👧🇨🇳",
            TextArgs{.style = style()}),
        make<Transform>({.transform = Matrix4::translationValues(0, 5000),
                         .child = make<Text>(kNoGlyph, TextArgs{.style = style()})})}));
    EXPECT_EQ(t.checkMissingGlyphs(), 0u);
    EXPECT_THAT(t.takeScreenProblems(), IsEmpty());
  }
  TextEngine::setCurrent(previous);
}

}  // namespace
}  // namespace ui::missing_glyphs_test
