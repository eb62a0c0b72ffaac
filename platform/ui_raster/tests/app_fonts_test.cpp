// Fonts a program registers from files of its own.
#include "platform/ui_raster/app_fonts.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/runtime/testing/temp_dir.hpp"
#include "platform/ui_raster/pango_paragraph.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace {

TEST(AppFontsTest, OnlyFontFilesAreRegistered) {
  runtime::testing::TempDir dir;
  const auto text = dir.path() / "notes.ttf";
  std::ofstream(text) << "not a font";
  EXPECT_FALSE(ui::registerFontFile(text));
  EXPECT_FALSE(ui::registerFontFile(dir.path() / "missing.ttf"));
  EXPECT_FALSE(ui::fontFileFor("sans-serif", "").has_value());
  // A family the machine lacks still resolves to some font that has the character.
  EXPECT_TRUE(ui::fontFileFor("No Such Family", "A").has_value());
}

// Engines share their thread's font map: one made before a registration must still find the
// font, and so must the engines made after it.
TEST(AppFontsTest, AFontRegisteredLaterIsUsedByEnginesMadeBeforeAndAfter) {
  const std::string family = "Raster Test Wide";
  ui::TextStyle style;
  style.fontFamily = family;
  style.fontSize = 10;
  // "W" is two ems wide in the test font.
  auto laidOut = [&](ui::PangoTextEngine& engine) {
    auto p = engine.createParagraph({}, {ui::ParagraphRun{"W", style}});
    p->layout(ui::kInfinity);
    return std::static_pointer_cast<ui::PangoParagraph>(p);
  };
  ui::PangoTextEngine before;
  auto fallback = laidOut(before);
  ASSERT_NE(fallback->fontFamilyAt(0), family) << "the machine has the test font already";

  ASSERT_TRUE(ui::registerFontFile(UI_RASTER_TEST_FONT));
  ui::PangoTextEngine after;
  struct Case {
    const char* name;
    ui::PangoTextEngine* engine;
  };
  for (const Case& c : {Case{"made before", &before}, Case{"made after", &after}}) {
    SCOPED_TRACE(c.name);
    auto p = laidOut(*c.engine);
    EXPECT_EQ(p->fontFamilyAt(0), family);
    EXPECT_NEAR(p->longestLine(), 20, 0.5);
  }
}

}  // namespace
