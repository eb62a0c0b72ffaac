#include "NMBSelkaWidgetExtension/hot_rank/collection_palette.hpp"

#include "NMBSelkaWidgetExtension/util/ui_color_hex_string.hpp"
#include "NMBSelkaWidgetExtension/views/white_text_contrast.hpp"
#include "platform/viewkit/gradient.hpp"

namespace selka {

namespace {

// The faces write white on the gradient; a scheme said to be dark whose colours give white less
// than this contrast (a server's "#FFFFFF" marked dark, a light text that does not read and falls
// back to white, or a see-through colour over a light home screen) is dimmed like a light one, or
// every text would vanish.
constexpr double kWhiteTextContrast = 3;

bool carriesWhiteText(ui::Color colour, const viewkit::EnvironmentValues& environment) {
  return whiteTextContrast(colour, environment) >= kWhiteTextContrast;
}

}  // namespace

CollectionPalette CollectionPalette::of(const CollectionColorScheme& scheme,
                                        const viewkit::EnvironmentValues& environment) {
  const ui::Color black(0xFF000000);
  const ui::Color light =
      UIColorWithHexString(scheme.primaryColorLightStr).value_or(ui::Color(0xFFFFFFFF));
  const ui::Color dark = UIColorWithHexString(scheme.primaryColorDarkStr).value_or(black);
  const bool darkEnough =
      scheme.isDark && carriesWhiteText(light, environment) && carriesWhiteText(dark, environment);
  return CollectionPalette{
      .mask = darkEnough ? ui::Color(0x00000000) : black.withOpacity(0.5),
      .light = light,
      .dark = dark,
  };
}

viewkit::AnyView CollectionPalette::behind(viewkit::AnyView face) const {
  using viewkit::UnitPoint;
  return face.background(mask)
      .background(viewkit::LinearGradient({light, dark}, UnitPoint::top(), UnitPoint::bottom()))
      .ignoresSafeArea();
}

}  // namespace selka
