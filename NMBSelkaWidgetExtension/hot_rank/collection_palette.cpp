#include "NMBSelkaWidgetExtension/hot_rank/collection_palette.hpp"

#include "NMBSelkaWidgetExtension/util/ui_color_hex_string.hpp"
#include "platform/viewkit/gradient.hpp"

namespace selka {

namespace {

// The faces write white on the gradient; a scheme said to be dark whose colours give white less
// than this contrast (a server's "#FFFFFF" marked dark, or a light text that does not read and
// falls back to white) is dimmed like a light one, or every text would vanish.
constexpr double kWhiteTextContrast = 3;

bool carriesWhiteText(ui::Color colour) {
  const ui::Color white(0xFFFFFFFF);
  // The colour as the faces show it: over the black of the widget when it is not opaque.
  const ui::Color shown = ui::Color::alphaBlend(colour, ui::Color(0xFF000000));
  return ui::Color::contrastRatio(white, shown) >= kWhiteTextContrast;
}

}  // namespace

CollectionPalette CollectionPalette::of(const CollectionColorScheme& scheme) {
  const ui::Color black(0xFF000000);
  const ui::Color light =
      UIColorWithHexString(scheme.primaryColorLightStr).value_or(ui::Color(0xFFFFFFFF));
  const ui::Color dark = UIColorWithHexString(scheme.primaryColorDarkStr).value_or(black);
  const bool darkEnough = scheme.isDark && carriesWhiteText(light) && carriesWhiteText(dark);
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
