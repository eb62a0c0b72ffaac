/*
 * Maps a button colour type to its printed name, its fill and its title colour. The two colour
 * functions read the palette of the given context at each call, so a rebuild under another theme
 * yields that theme's colours.
 */
#include "module/widgets/button/nmb_button_color.hpp"

#include "module/utils/ui/nmb_colors.hpp"

namespace app {

namespace {
// Not taken from the palette, so titles on the green and orange fills stay white in either theme.
constexpr ui::Color kWhite{0xFFFFFFFF};
}

std::string toString(NMBButtonColorType type) {
  switch (type) {
    case NMBButtonColorType::greenP:
      return "NMBButtonColorType.greenP";
    case NMBButtonColorType::apricotP:
      return "NMBButtonColorType.apricotP";
    case NMBButtonColorType::redS:
      return "NMBButtonColorType.redS";
    case NMBButtonColorType::greyP:
      return "NMBButtonColorType.greyP";
    // Leaves the switch for the final return, which also serves a value outside the enumeration.
    case NMBButtonColorType::system:
      break;
  }
  return "NMBButtonColorType.system";
}

ui::Color NMBButtonColor::backgroundColor(ui::BuildContext& context, NMBButtonColorType type) {
  const auto& colors = NMBColors::current(context);
  switch (type) {
    case NMBButtonColorType::greenP:
      return colors.greenBright;
    case NMBButtonColorType::apricotP:
      return colors.orangeBright;
    case NMBButtonColorType::redS:
      return colors.redTint;
    case NMBButtonColorType::greyP:
      return colors.neutral8;
    case NMBButtonColorType::system:
      break;
  }
  return ui::Color::transparent();
}

// Pairs with backgroundColor: redS, for example, puts a redDeep title on a redTint fill.
ui::Color NMBButtonColor::titleColor(ui::BuildContext& context, NMBButtonColorType type) {
  const auto& colors = NMBColors::current(context);
  switch (type) {
    case NMBButtonColorType::greenP:
    case NMBButtonColorType::apricotP:
      return kWhite;
    case NMBButtonColorType::redS:
      return colors.redDeep;
    case NMBButtonColorType::greyP:
    case NMBButtonColorType::system:
      break;
  }
  return colors.neutral1;
}

}  // namespace app
