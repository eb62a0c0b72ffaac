// Fonts a program registers from files of its own.
#include "platform/ui_raster/app_fonts.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/runtime/testing/temp_dir.hpp"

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

}  // namespace
