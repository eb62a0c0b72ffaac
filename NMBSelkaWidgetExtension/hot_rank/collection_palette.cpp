#include "NMBSelkaWidgetExtension/hot_rank/collection_palette.hpp"

#include "NMBSelkaWidgetExtension/util/ui_color_hex_string.hpp"

namespace selka {

CollectionPalette CollectionPalette::of(const CollectionColorScheme& scheme) {
  const ui::Color black(0xFF000000);
  return CollectionPalette{
      .mask = scheme.isDark ? ui::Color(0x00000000) : black.withOpacity(0.5),
      .light = UIColorWithHexString(scheme.primaryColorLightStr).value_or(ui::Color(0xFFFFFFFF)),
      .dark = UIColorWithHexString(scheme.primaryColorDarkStr).value_or(black),
  };
}

}  // namespace selka
