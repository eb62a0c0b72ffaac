/*
 * Pins the colours of the light and dark palettes and the parsing of hex colour texts. One table
 * holds the expected values, and each row points at a field of the colour set, so a single loop
 * reads the same field from both sets through expectColor. The theme test then builds a small app
 * and compares addresses rather than colours, which relies on each set being one shared object.
 * The hex tests send each text through the constructor and through tryParse, so the two stay in
 * step on good and bad input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "module/utils/ui/hex_color.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/navigation/app.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace app {
namespace {

// One expected colour per set. The numbers hold red, green and blue without an alpha byte; the
// alpha stands beside them as a fraction, because a byte could not hold 0.03 or 0.12 exactly.
struct Entry {
  const char* name;
  // A pointer to member, not a value: the same row can be applied to the light and to the dark set
  // with the .* operator.
  ui::Color NMBColors::*field;
  std::uint32_t light;
  double lightAlpha;  // 1 for opaque entries
  std::uint32_t dark;
  double darkAlpha;
};

// Built on the first call and kept for the run. A new row also needs the count of 38 in the test
// below raised.
const std::vector<Entry>& paletteTable() {
  static const std::vector<Entry> table = {
      {"neutral1", &NMBColors::neutral1, 0x191919, 1, 0xFFFFFF, 1},
      {"neutral2", &NMBColors::neutral2, 0x191919, 1, 0xAEADB3, 1},
      {"neutral3", &NMBColors::neutral3, 0x494949, 1, 0xAEADB3, 1},
      {"neutral4", &NMBColors::neutral4, 0x818181, 1, 0x87878C, 1},
      {"neutral5", &NMBColors::neutral5, 0xB2B2B2, 1, 0x626166, 1},
      {"neutral6", &NMBColors::neutral6, 0xDFDFDF, 1, 0x3B3B40, 1},
      {"neutral7", &NMBColors::neutral7, 0xF2F2F2, 1, 0x3B3B40, 1},
      {"neutral8", &NMBColors::neutral8, 0xF7F7F7, 1, 0x2F2F33, 1},
      {"neutral9", &NMBColors::neutral9, 0xFFFFFF, 1, 0x232326, 1},
      {"overlay3", &NMBColors::overlay3, 0x000000, 0.03, 0xFFFFFF, 0.03},
      {"overlay5", &NMBColors::overlay5, 0x000000, 0.05, 0xFFFFFF, 0.05},
      {"overlay30", &NMBColors::overlay30, 0x000000, 0.3, 0xFFFFFF, 0.3},
      {"overlay50", &NMBColors::overlay50, 0x000000, 0.5, 0xFFFFFF, 0.5},
      {"overlay70", &NMBColors::overlay70, 0x000000, 0.7, 0xFFFFFF, 0.7},
      {"white70", &NMBColors::white70, 0xFFFFFF, 0.7, 0xFFFFFF, 0.7},
      {"white50", &NMBColors::white50, 0xFFFFFF, 0.5, 0xFFFFFF, 0.5},
      {"white30", &NMBColors::white30, 0xFFFFFF, 0.3, 0xFFFFFF, 0.3},
      {"white10", &NMBColors::white10, 0xFFFFFF, 0.1, 0xFFFFFF, 0.1},
      {"pageBackground", &NMBColors::pageBackground, 0xF2F2F2, 1, 0x17171A, 1},
      {"elevatedSurface", &NMBColors::elevatedSurface, 0xFFFFFF, 1, 0x3B3B40, 1},
      {"separator", &NMBColors::separator, 0x000000, 0.12, 0xFFFFFF, 0.1},
      {"green", &NMBColors::green, 0x00A52A, 1, 0x4DBF69, 1},
      {"greenBright", &NMBColors::greenBright, 0x00BB30, 1, 0x30BF54, 1},
      {"greenTint", &NMBColors::greenTint, 0xE5F8EA, 1, 0x343937, 1},
      {"greenAlt", &NMBColors::greenAlt, 0x00A52A, 1, 0x4DBF69, 1},
      {"blue", &NMBColors::blue, 0x0C61B9, 1, 0x499EF2, 1},
      {"blueBright", &NMBColors::blueBright, 0x2384E8, 1, 0x2691FF, 1},
      {"blueTint", &NMBColors::blueTint, 0xE9F2FC, 1, 0x31353C, 1},
      {"red", &NMBColors::red, 0xDF1010, 1, 0xE63948, 1},
      {"redBright", &NMBColors::redBright, 0xFF5757, 1, 0xAB323D, 1},
      {"redTint", &NMBColors::redTint, 0xFFE7E7, 1, 0x392F31, 1},
      {"redDeep", &NMBColors::redDeep, 0xB4000E, 1, 0xE65C67, 1},
      {"vermilion", &NMBColors::vermilion, 0xCA4500, 1, 0xD96136, 1},
      {"vermilionTint", &NMBColors::vermilionTint, 0xFDEDE5, 1, 0x393230, 1},
      {"orange", &NMBColors::orange, 0xD57B0F, 1, 0xD9A14C, 1},
      {"orangeBright", &NMBColors::orangeBright, 0xFF9900, 1, 0xF29418, 1},
      {"orangeTint", &NMBColors::orangeTint, 0xFFF4E5, 1, 0x393531, 1},
      {"orangeBright70", &NMBColors::orangeBright70, 0xFF9900, 0.7, 0xF29418, 0.7},
  };
  return table;
}

// The mask drops the top byte, so the colour is compared apart from its alpha.
void expectColor(ui::Color actual, std::uint32_t rgb, double alpha) {
  EXPECT_EQ(actual.value() & 0x00FFFFFFu, rgb) << actual.toString();
  // The alpha stays the fraction (0.12, not 31/255), and paints as that.
  EXPECT_EQ(actual.opacity(), alpha) << actual.toString();
  // The integer alpha is the fraction scaled to 255 and rounded, with halves going up: 0.5 gives
  // 127.5 and so 128, and 0.03 gives 7.65 and so 8.
  EXPECT_EQ(actual.alpha(), static_cast<int>(std::lround(alpha * 255))) << actual.toString();
}

TEST(NMBColors, EveryEntryOfBothSets) {
  // Stops the test if rows were dropped or added without a matching change here; the loop alone
  // would pass on a shortened table.
  ASSERT_EQ(paletteTable().size(), 38u);
  for (const auto& e : paletteTable()) {
    SCOPED_TRACE(e.name);
    expectColor(NMBColors::light().*e.field, e.light, e.lightAlpha);
    expectColor(NMBColors::dark().*e.field, e.dark, e.darkAlpha);
  }
  // The sets are made once and shared.
  EXPECT_EQ(&NMBColors::light(), &NMBColors::light());
  // The theme test tells the sets apart by address, so they must be two objects.
  EXPECT_NE(&NMBColors::light(), &NMBColors::dark());
}

TEST(NMBColors, CurrentFollowsTheAppThemeAndLightStaysLight) {
  // Each case sets the app mode against the platform: system takes over the platform's dark, while
  // an explicit dark wins over a light platform.
  const std::vector<std::pair<ui::ThemeMode, ui::Brightness>> darkCases = {
      {ui::ThemeMode::system, ui::Brightness::dark}, {ui::ThemeMode::dark, ui::Brightness::light}};
  // The mirror image: an explicit light must win over a dark platform.
  const std::vector<std::pair<ui::ThemeMode, ui::Brightness>> lightCases = {
      {ui::ThemeMode::system, ui::Brightness::light}, {ui::ThemeMode::light, ui::Brightness::dark}};
  // Returns the address that the build saw. The tester is gone by the time the caller compares it,
  // which is fine because the sets are shared and do not belong to the widget tree.
  auto run = [](ui::ThemeMode mode, ui::Brightness platform) {
    ui::testing::WidgetTester tester;
    // Set before the first pump, so that the first build already sees this brightness.
    tester.setPlatformBrightness(platform);
    // Starting from null makes the comparison fail if the builder did not run.
    const NMBColors* current = nullptr;
    const NMBColors* fixed = nullptr;
    tester.pumpWidget(ui::make<ui::MaterialApp>({
        .home = ui::make<ui::Builder>({.builder =
                                           [&](ui::BuildContext& context) {
                                             // Read inside the builder because its context lies
                                             // below the MaterialApp, where the chosen theme can
                                             // be found.
                                             current = &NMBColors::current(context);
                                             fixed = &NMBColors::light();
                                             return ui::make<ui::SizedBox>({});
                                           }}),
        .theme = ui::ThemeData::light(),
        .darkTheme = ui::ThemeData::dark(),
        .themeMode = mode,
    }));
    tester.pumpAndSettle();
    EXPECT_EQ(fixed, &NMBColors::light());
    return current;
  };
  for (const auto& [mode, platform] : darkCases) {
    SCOPED_TRACE(static_cast<int>(mode));
    EXPECT_EQ(run(mode, platform), &NMBColors::dark());
  }
  for (const auto& [mode, platform] : lightCases) {
    SCOPED_TRACE(static_cast<int>(mode));
    EXPECT_EQ(run(mode, platform), &NMBColors::light());
  }
}

TEST(HexColor, ParsesServerColourTexts) {
  // Every "#" is dropped, wherever it stands, so "#F#F9#900" reads as FF9900. Exactly six digits
  // get an opaque FF in front; other lengths are taken as the number they spell, so "F90" stays
  // 0x00000F90 with alpha 0. Longer numbers keep their low 32 bits: "1FF9900AA" loses the leading
  // 1 and gives 0xFF9900AA.
  const std::vector<std::pair<std::string, std::uint32_t>> cases = {
      {"#ff9900", 0xFFFF9900},  {"FF9900", 0xFFFF9900},    {"#80FF9900", 0x80FF9900},
      {"##FF9900", 0xFFFF9900}, {"#F#F9#900", 0xFFFF9900}, {"F90", 0x00000F90},
      {"#aBcDeF", 0xFFABCDEF},  {"1FF9900AA", 0xFF9900AA}, {"FFFFFFFFFFFFFFFF", 0xFFFFFFFF},
      {"0", 0x00000000},
  };
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(HexColor(text).value(), value);
    // An assertion, since the next line dereferences the optional.
    ASSERT_TRUE(HexColor::tryParse(text).has_value());
    EXPECT_EQ(HexColor::tryParse(text)->value(), value);
  }
}

// Signs and the "0x" prefix are listed because strtoull would accept them. "1FFFFFFFFFFFFFFFF" has
// 17 digits and so needs 65 bits, one more than fits. The last text has six bytes after the "#",
// two of them outside ASCII, so a check of the length alone would let it pass.
TEST(HexColor, RejectsWhatIsNoHexNumber) {
  // The empty text, a lone "#" and numbers beyond 64 bits are format errors too.
  for (const std::string& text : std::vector<std::string>{
           "#GG9900", "", "#", "##", "FF 9900", "-FF9900", "+FF9900", "0x123456",
           "1FFFFFFFFFFFFFFFF", std::string(40, 'F'), "#ff99\xC3\xA9"}) {
    SCOPED_TRACE(text);
    // The same bad text must throw from the constructor yet give an empty optional from tryParse,
    // so callers can choose how to handle it.
    EXPECT_THROW(HexColor{text}, runtime::FormatException);
    EXPECT_FALSE(HexColor::tryParse(text).has_value());
  }
}

}  // namespace
}  // namespace app
