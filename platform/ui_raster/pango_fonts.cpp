#include "platform/ui_raster/pango_fonts.hpp"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/ui_raster/app_fonts.hpp"
#include "platform/ui_raster/font_configuration.hpp"

namespace ui::raster {

namespace {

// Each new font map loads its fonts, coverage and shaping faces again, and Pango's maps are not
// thread-safe: every engine and canvas on a thread shares that thread's map, made when the first
// text needs it.
struct ThreadFontMap {
  GObjectPtr<PangoFontMap> map;
  std::uint64_t registered = 0;  // the registered font count the map has read
};

PangoFontMap* threadFontMap() {
  thread_local ThreadFontMap t;
  const std::uint64_t registered = registeredFontCount();
  if (!t.map) {
    systemFontConfiguration();
    t.map.reset(pango_cairo_font_map_new());
  } else if (t.registered != registered && PANGO_IS_FC_FONT_MAP(t.map.get())) {
    // The map keeps the font list it first read: it reads it again, with the fonts registered
    // since, and the contexts made from it lay out again.
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(t.map.get()));
  }
  t.registered = registered;
  return t.map.get();
}

}  // namespace

PangoFonts::PangoFonts(FontFamilyOptions options, const std::string& lang)
    : families(std::move(options)),
      language(pango_language_from_string(lang.empty() ? nullptr : lang.c_str())) {}

GObjectPtr<PangoContext> PangoFonts::newContext(TextDirection direction) const {
  GObjectPtr<PangoContext> ctx(pango_font_map_create_context(threadFontMap()));
  if (language) pango_context_set_language(ctx.get(), language);
  pango_context_set_base_dir(
      ctx.get(), direction == TextDirection::rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  pango_context_set_round_glyph_positions(ctx.get(), FALSE);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(ctx.get(), fo);
  cairo_font_options_destroy(fo);
  pango_cairo_context_set_resolution(ctx.get(), 96.0);
  return ctx;
}

PangoContext* PangoFonts::context(TextDirection direction) const {
  GObjectPtr<PangoContext>& slot = direction == TextDirection::rtl ? rtlContext_ : ltrContext_;
  if (!slot)
    slot = newContext(direction);
  else
    threadFontMap();  // brings in fonts registered since the context was made
  return slot.get();
}

FontDescriptionPtr PangoFonts::describe(const TextStyle& style, double fontSize) const {
  FontDescriptionPtr d(pango_font_description_new());
  std::string list = families.familyList(style.fontFamily, style.fontFamilyFallback);
  if (!list.empty()) pango_font_description_set_family(d.get(), list.c_str());
  int size = toPangoUnits(std::clamp(fontSize, 0.0, 10000.0));
  pango_font_description_set_absolute_size(d.get(), std::max(1, size));
  int weight = static_cast<int>(style.fontWeight.value_or(FontWeight::w400));
  pango_font_description_set_weight(d.get(),
                                    static_cast<PangoWeight>(std::clamp(weight, 100, 1000)));
  pango_font_description_set_style(
      d.get(), style.fontStyle == FontStyle::italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

std::shared_ptr<PangoFonts> PangoFonts::shared() {
  static std::shared_ptr<PangoFonts> fonts =
      std::make_shared<PangoFonts>(FontFamilyOptions{}, "zh-cn");
  return fonts;
}

int toPangoUnits(double px) {
  if (!std::isfinite(px)) return std::isnan(px) ? 0 : (px > 0 ? INT_MAX / 4 : -(INT_MAX / 4));
  double u = px * PANGO_SCALE;
  constexpr double kLimit = static_cast<double>(INT_MAX / 4);
  return static_cast<int>(std::lround(std::clamp(u, -kLimit, kLimit)));
}

}  // namespace ui::raster
