/*
 * Checks that a colour carries its opacity as a double, next to an alpha byte derived from it. The
 * first test runs a table of ways to set the opacity and compares both values exactly. The second
 * follows the fraction through blending, interpolation and the transparency check.
 */
#include "platform/ui/painting/color.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ui {
namespace {

// A colour given an opacity keeps it as a fraction; its alpha byte is only the nearest step.
TEST(Color, AnOpacityStaysTheFractionGiven) {
  struct Case {
    const char* name;
    Color color;
    double opacity;
    int alpha;
  };
  // The byte is the fraction times 255, rounded: 0.12 gives 30.6, so 31, and 0.7 gives 178.5, so
  // 179. An opacity of 3 is held to 1 and NaN becomes 0. Where a byte is given, the fraction is
  // that byte over 255.
  const std::vector<Case> cases = {
      {"fromRGBO 0.12", Color::fromRGBO(0, 0, 0, 0.12), 0.12, 31},
      {"fromRGBO 0.03", Color::fromRGBO(255, 255, 255, 0.03), 0.03, 8},
      {"withOpacity 0.7", Color(0xFFFF9900).withOpacity(0.7), 0.7, 179},
      {"withOpacity above 1", Color(0xFF000000).withOpacity(3), 1, 255},
      {"withOpacity NaN", Color(0xFF000000).withOpacity(std::nan("")), 0, 0},
      {"an ARGB value", Color(0x80FF9900), 128 / 255.0, 128},
      {"withAlpha", Color::fromRGBO(0, 0, 0, 0.12).withAlpha(64), 64 / 255.0, 64},
      {"withRed keeps it", Color::fromRGBO(0, 0, 0, 0.12).withRed(10), 0.12, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.color.opacity(), c.opacity);
    EXPECT_EQ(c.color.alpha(), c.alpha);
  }
  // 0.12 is not 31/255: the two paint differently, so they differ.
  EXPECT_NE(Color::fromRGBO(0, 0, 0, 0.12), Color(0x1F000000));
  EXPECT_EQ(Color::fromRGBO(0, 0, 0, 0.12), Color(0xFF000000).withOpacity(0.12));
  EXPECT_EQ(Color::fromRGBO(0, 0, 0, 1), Color(0xFF000000));
  EXPECT_EQ(Color::fromRGBO(0, 0, 0, 0.12).toString(), "Color(0x1f000000, opacity 0.12)");
  EXPECT_EQ(Color(0x1F000000).toString(), "Color(0x1f000000)");
}

TEST(Color, BlendsAndLerpsWithTheFraction) {
  const Color fg = Color::fromRGBO(0, 0, 0, 0.12);
  const Color seen = Color::alphaBlend(fg, Color(0xFFFFFFFF));
  EXPECT_TRUE(seen.isOpaque());
  // Black at 0.12 over white leaves 255 * 0.88 = 224.4, which is 224 as an int.
  EXPECT_EQ(seen.red(), static_cast<int>(255 * 0.88));
  EXPECT_EQ(Color::lerp(Color::transparent(), fg, 0.5).opacity(), 0.06);
  // 0.001 * 255 is 0.255, so the byte rounds to 0 while the fraction still counts as visible.
  EXPECT_TRUE(Color::fromRGBO(0, 0, 0, 0.001).alpha() == 0 &&
              !Color::fromRGBO(0, 0, 0, 0.001).isTransparent());
}

}  // namespace
}  // namespace ui
