/*
 * Pins the UI kit's text presets in two passes: first the preset table itself, then the shortcut
 * functions that stand for its rows. The first test writes its expected sizes and weights out by
 * hand, while the second takes them from NMBPresetFontExt, so it checks agreement with the table
 * rather than the numbers again. A deliberate change of a size therefore has to be made in the
 * first table, and for p5 also in the literal 13 near the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"

namespace app {
namespace {

// Each row is read by two roads, the NMBPresetFontExt functions and the style from
// TextStyles::preset, so neither can drift from the other unnoticed. Rows with the same digit
// share a size and differ in weight: h5 and p5 are both 13, at w500 and w400.
TEST(NMBPresetFont, SizesWeightsAndNames) {
  struct Case {
    NMBPresetFont font;
    const char* name;
    double size;
    ui::FontWeight weight;
  };
  const std::vector<Case> cases = {
      {NMBPresetFont::h2, "NMBPresetFont.h2", 19, ui::FontWeight::w500},
      {NMBPresetFont::h3, "NMBPresetFont.h3", 17, ui::FontWeight::w500},
      {NMBPresetFont::h4, "NMBPresetFont.h4", 15, ui::FontWeight::w500},
      {NMBPresetFont::h5, "NMBPresetFont.h5", 13, ui::FontWeight::w500},
      {NMBPresetFont::h6, "NMBPresetFont.h6", 11, ui::FontWeight::w500},
      {NMBPresetFont::h7, "NMBPresetFont.h7", 9, ui::FontWeight::w500},
      {NMBPresetFont::p2, "NMBPresetFont.p2", 19, ui::FontWeight::w400},
      {NMBPresetFont::p3, "NMBPresetFont.p3", 17, ui::FontWeight::w400},
      {NMBPresetFont::p4, "NMBPresetFont.p4", 15, ui::FontWeight::w400},
      {NMBPresetFont::p5, "NMBPresetFont.p5", 13, ui::FontWeight::w400},
      {NMBPresetFont::p6, "NMBPresetFont.p6", 11, ui::FontWeight::w400},
      {NMBPresetFont::p7, "NMBPresetFont.p7", 9, ui::FontWeight::w400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toString(c.font), c.name);
    EXPECT_EQ(NMBPresetFontExt::fontSize(c.font), c.size);
    EXPECT_EQ(NMBPresetFontExt::fontWeight(c.font), c.weight);
    const auto style = TextStyles::preset(c.font);
    EXPECT_EQ(style.fontSize, c.size);
    EXPECT_EQ(style.fontWeight, c.weight);
  }
  // A value outside the table falls back to size 15 and regular weight.
  const auto unknown = static_cast<NMBPresetFont>(99);
  EXPECT_EQ(NMBPresetFontExt::fontSize(unknown), 15);
  EXPECT_EQ(NMBPresetFontExt::fontWeight(unknown), ui::FontWeight::w400);
}

TEST(NMBTextStyles, ShortcutsSetOnlyColourSizeWeightAndFallback) {
  using Shortcut = std::function<ui::TextStyle(std::optional<ui::Color>)>;
  const std::vector<std::tuple<const char*, Shortcut, NMBPresetFont>> cases = {
      {"h2", NMBTextStyles::h2, NMBPresetFont::h2}, {"h3", NMBTextStyles::h3, NMBPresetFont::h3},
      {"h4", NMBTextStyles::h4, NMBPresetFont::h4}, {"h5", NMBTextStyles::h5, NMBPresetFont::h5},
      {"h6", NMBTextStyles::h6, NMBPresetFont::h6}, {"p3", NMBTextStyles::p3, NMBPresetFont::p3},
      {"p4", NMBTextStyles::p4, NMBPresetFont::p4}, {"p5", NMBTextStyles::p5, NMBPresetFont::p5},
      {"p6", NMBTextStyles::p6, NMBPresetFont::p6}, {"p7", NMBTextStyles::p7, NMBPresetFont::p7},
  };
  const ui::Color colour = NMBColors::light().neutral4;
  for (const auto& [name, shortcut, font] : cases) {
    SCOPED_TRACE(name);
    // Default arguments are lost when a function is wrapped in std::function, so the absent colour
    // has to be passed here, while the direct p5() calls below may leave it out.
    const auto plain = shortcut(std::nullopt);
    EXPECT_FALSE(plain.color.has_value());
    EXPECT_EQ(shortcut(colour).color, colour);
    // Fields not named in this initialiser keep the defaults of ui::TextStyle, so the comparison
    // also speaks for what a shortcut must leave alone.
    const ui::TextStyle expected{.color = std::nullopt,
                                 .fontSize = NMBPresetFontExt::fontSize(font),
                                 .fontWeight = NMBPresetFontExt::fontWeight(font),
                                 .fontFamilyFallback = std::vector<std::string>{"PingFang SC"}};
    EXPECT_EQ(plain, expected);
    EXPECT_FALSE(plain.fontFamily.has_value());
    EXPECT_TRUE(plain.inherit);
  }
  // Each call makes a new style: a changed copy leaves the next caller's style alone.
  auto mine = NMBTextStyles::p5();
  mine.fontSize = 30;
  // The list is changed as well as the number, because a fallback list shared between styles would
  // carry "Other" into the next call.
  mine.fontFamilyFallback->push_back("Other");
  EXPECT_EQ(NMBTextStyles::p5().fontSize, 13);
  EXPECT_EQ(NMBTextStyles::p5().fontFamilyFallback, std::vector<std::string>{"PingFang SC"});
}

}  // namespace
}  // namespace app
