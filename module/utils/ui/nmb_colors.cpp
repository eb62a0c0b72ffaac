#include "module/utils/ui/nmb_colors.hpp"

#include "platform/ui/widgets/theme.hpp"

namespace app {

namespace {

constexpr ui::Color rgb(std::uint32_t value) { return ui::Color(0xFF000000u | value); }
ui::Color rgba(std::uint32_t value, double opacity) {
  return ui::Color::fromRGBO(static_cast<int>((value >> 16) & 0xFF),
                             static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF),
                             opacity);
}

}  // namespace

NMBColors NMBColors::makeLight() {
  NMBColors c;
  c.neutral1 = rgb(0x191919);
  c.neutral2 = rgb(0x191919);
  c.neutral3 = rgb(0x494949);
  c.neutral4 = rgb(0x818181);
  c.neutral5 = rgb(0xB2B2B2);
  c.neutral6 = rgb(0xDFDFDF);
  c.neutral7 = rgb(0xF2F2F2);
  c.neutral8 = rgb(0xF7F7F7);
  c.neutral9 = rgb(0xFFFFFF);
  c.overlay3 = rgba(0x000000, 0.03);
  c.overlay5 = rgba(0x000000, 0.05);
  c.overlay30 = rgba(0x000000, 0.3);
  c.overlay50 = rgba(0x000000, 0.5);
  c.overlay70 = rgba(0x000000, 0.7);
  c.white70 = rgba(0xFFFFFF, 0.7);
  c.white50 = rgba(0xFFFFFF, 0.5);
  c.white30 = rgba(0xFFFFFF, 0.3);
  c.white10 = rgba(0xFFFFFF, 0.1);
  c.pageBackground = rgb(0xF2F2F2);
  c.elevatedSurface = rgb(0xFFFFFF);
  c.separator = rgba(0x000000, 0.12);
  c.green = rgb(0x00A52A);
  c.greenBright = rgb(0x00BB30);
  c.greenTint = rgb(0xE5F8EA);
  c.greenAlt = rgb(0x00A52A);
  c.blue = rgb(0x0C61B9);
  c.blueBright = rgb(0x2384E8);
  c.blueTint = rgb(0xE9F2FC);
  c.red = rgb(0xDF1010);
  c.redBright = rgb(0xFF5757);
  c.redTint = rgb(0xFFE7E7);
  c.redDeep = rgb(0xB4000E);
  c.vermilion = rgb(0xCA4500);
  c.vermilionTint = rgb(0xFDEDE5);
  c.orange = rgb(0xD57B0F);
  c.orangeBright = rgb(0xFF9900);
  c.orangeTint = rgb(0xFFF4E5);
  c.orangeBright70 = rgba(0xFF9900, 0.7);
  return c;
}

NMBColors NMBColors::makeDark() {
  NMBColors c;
  c.neutral1 = rgb(0xFFFFFF);
  c.neutral2 = rgb(0xAEADB3);
  c.neutral3 = rgb(0xAEADB3);
  c.neutral4 = rgb(0x87878C);
  c.neutral5 = rgb(0x626166);
  c.neutral6 = rgb(0x3B3B40);
  c.neutral7 = rgb(0x3B3B40);
  c.neutral8 = rgb(0x2F2F33);
  c.neutral9 = rgb(0x232326);
  c.overlay3 = rgba(0xFFFFFF, 0.03);
  c.overlay5 = rgba(0xFFFFFF, 0.05);
  c.overlay30 = rgba(0xFFFFFF, 0.3);
  c.overlay50 = rgba(0xFFFFFF, 0.5);
  c.overlay70 = rgba(0xFFFFFF, 0.7);
  c.white70 = rgba(0xFFFFFF, 0.7);
  c.white50 = rgba(0xFFFFFF, 0.5);
  c.white30 = rgba(0xFFFFFF, 0.3);
  c.white10 = rgba(0xFFFFFF, 0.1);
  c.pageBackground = rgb(0x17171A);
  c.elevatedSurface = rgb(0x3B3B40);
  c.separator = rgba(0xFFFFFF, 0.1);
  c.green = rgb(0x4DBF69);
  c.greenBright = rgb(0x30BF54);
  c.greenTint = rgb(0x343937);
  c.greenAlt = rgb(0x4DBF69);
  c.blue = rgb(0x499EF2);
  c.blueBright = rgb(0x2691FF);
  c.blueTint = rgb(0x31353C);
  c.red = rgb(0xE63948);
  c.redBright = rgb(0xAB323D);
  c.redTint = rgb(0x392F31);
  c.redDeep = rgb(0xE65C67);
  c.vermilion = rgb(0xD96136);
  c.vermilionTint = rgb(0x393230);
  c.orange = rgb(0xD9A14C);
  c.orangeBright = rgb(0xF29418);
  c.orangeTint = rgb(0x393531);
  c.orangeBright70 = rgba(0xF29418, 0.7);
  return c;
}

const NMBColors& NMBColors::light() {
  static const NMBColors set = makeLight();
  return set;
}

const NMBColors& NMBColors::dark() {
  static const NMBColors set = makeDark();
  return set;
}

const NMBColors& NMBColors::current(ui::BuildContext& context) {
  return ui::Theme::of(context).colorScheme.brightness == ui::Brightness::dark ? dark() : light();
}

}  // namespace app
