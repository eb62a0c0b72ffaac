#include "platform/ui_raster/pango_fonts.hpp"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/text/text_engine.hpp"
#include "platform/ui_raster/app_fonts.hpp"
#include "platform/ui_raster/font_configuration.hpp"

namespace ui::raster {

namespace {

// The context settings every font set lays out with (see newContext), on a given map.
GObjectPtr<PangoContext> contextOn(PangoFontMap* map, PangoLanguage* language,
                                   TextDirection direction) {
  GObjectPtr<PangoContext> ctx(pango_font_map_create_context(map));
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

// A process's fonts are set up on a thread of their own, started when its first font set is
// made (as the app makes its text engine, first thing), while the module, the host and the first
// page are built: fontconfig's configuration, the families a style that names none resolves to,
// a font map and in it the first font of each of those families (its file opened, its coverage
// and shaping face read: what every size of it shares). The thread that made that font set takes
// the map as its own when its first text needs one, waiting for the set-up if it is not done (it
// would have done the same work itself); only then is the map used, by that thread alone.
class FontsMadeAhead {
 public:
  static FontsMadeAhead& instance() {
    static FontsMadeAhead made;
    return made;
  }

  // Starts the set-up once a process, for the calling thread, with the families of its font set
  // (which must outlive the set-up: see wait). False when it was started before.
  bool start(const FontFamilies& families, PangoLanguage* language) {
    std::lock_guard lock(mutex_);
    if (started_) return false;
    started_ = true;
    owner_ = std::this_thread::get_id();
    thread_ = std::thread([this, &families, language] { setUp(families, language); });
    return true;
  }

  // The map made for the calling thread, with the registered font count it read, once; none for
  // any other thread or when the set-up was never started.
  GObjectPtr<PangoFontMap> take(std::uint64_t& registered) {
    std::lock_guard lock(mutex_);
    if (std::this_thread::get_id() != owner_) return nullptr;
    if (thread_.joinable()) thread_.join();
    registered = registered_;
    return std::move(map_);
  }

  // Until the set-up is done (what changes the font configuration waits for it).
  void wait() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) thread_.join();
  }

  // A map nobody took is left to the process's end.
  ~FontsMadeAhead() {
    wait();
    static_cast<void>(map_.release());
  }

 private:
  FontsMadeAhead() = default;

  void setUp(const FontFamilies& families, PangoLanguage* language) {
    systemFontConfiguration();
    registered_ = registeredFontCount();
    map_.reset(pango_cairo_font_map_new());
    const GObjectPtr<PangoContext> context = contextOn(map_.get(), language, TextDirection::ltr);
    FontDescriptionPtr description(pango_font_description_new());
    pango_font_description_set_absolute_size(description.get(), toPangoUnits(kDefaultFontSize));
    pango_font_description_set_weight(description.get(), PANGO_WEIGHT_NORMAL);
    for (const std::string& name : families.resolve(std::nullopt, std::nullopt)) {
      pango_font_description_set_family(description.get(), name.c_str());
      GObjectPtr<PangoFont> font(
          pango_font_map_load_font(map_.get(), context.get(), description.get()));
      if (!font) continue;
      pango_font_get_hb_font(font.get());
      if (PangoCoverage* coverage = pango_font_get_coverage(font.get(), language))
        pango_coverage_unref(coverage);
    }
  }

  std::mutex mutex_;
  bool started_ = false;
  std::thread::id owner_;
  std::thread thread_;
  GObjectPtr<PangoFontMap> map_;
  std::uint64_t registered_ = 0;
};

// Each new font map loads its fonts, coverage and shaping faces again, and Pango's maps are not
// thread-safe: every engine and canvas on a thread shares that thread's map, made when the first
// text needs it.
struct ThreadFontMap {
  GObjectPtr<PangoFontMap> map;
  std::uint64_t registered = 0;  // the registered font count the map has read
};

PangoFontMap* threadFontMap() {
  thread_local ThreadFontMap t;
  if (!t.map) {
    t.map = FontsMadeAhead::instance().take(t.registered);
    if (!t.map) {
      systemFontConfiguration();
      t.registered = registeredFontCount();
      t.map.reset(pango_cairo_font_map_new());
    }
  }
  const std::uint64_t registered = registeredFontCount();
  if (t.registered != registered && PANGO_IS_FC_FONT_MAP(t.map.get())) {
    // The map keeps the font list it first read: it reads it again, with the fonts registered
    // since, and the contexts made from it lay out again.
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(t.map.get()));
  }
  t.registered = registered;
  return t.map.get();
}

}  // namespace

void waitForFontSetUp() { FontsMadeAhead::instance().wait(); }

PangoFonts::PangoFonts(FontFamilyOptions options, const std::string& lang)
    : families(std::move(options)),
      language(pango_language_from_string(lang.empty() ? nullptr : lang.c_str())) {
  madeFontsAhead_ = FontsMadeAhead::instance().start(families, language);
}

PangoFonts::~PangoFonts() {
  if (madeFontsAhead_) waitForFontSetUp();
}

GObjectPtr<PangoContext> PangoFonts::newContext(TextDirection direction) const {
  return contextOn(threadFontMap(), language, direction);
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
