#pragma once
// The family resolution and font descriptions the Pango engine and the canvas's text drawing
// share, with contexts made from the font map of the calling thread (internal). Pango's font
// maps are not thread-safe: use an instance's contexts from one thread.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/text/paragraph.hpp"
#include "platform/ui/text/text_style.hpp"
#include "platform/ui_raster/font_families.hpp"
#include "platform/ui_raster/pango_word_widths.hpp"
#include "platform/ui_raster/raster_handles.hpp"

namespace ui::raster {

struct PangoFonts {
  PangoFonts(FontFamilyOptions options, const std::string& language);

  // A context laying out in logical pixels, without hinting, so that positions do not depend on
  // the device pixel ratio the text is later drawn at.
  GObjectPtr<PangoContext> newContext(TextDirection direction) const;
  // The context every paragraph of this font set lays out in, one per base direction. Made on
  // first use and never changed after, so layouts made in it stay valid; sharing it keeps
  // Pango's font and shaping caches warm across paragraphs.
  PangoContext* context(TextDirection direction) const;
  // The description of a resolved style at a font size in logical pixels.
  FontDescriptionPtr describe(const TextStyle& style, double fontSize) const;

  FontFamilies families;
  PangoLanguage* language = nullptr;
  // How many times a paragraph was shaped and broken into lines (layouts made or re-laid out at
  // another width): what the layout cache and the width reuse save.
  mutable std::size_t shapings = 0;
  // Words measured alone, which ellipsised lines of every paragraph here share (when they may).
  mutable PangoWordWidths words;
  bool shareWordWidths = true;

  // The instance the canvas uses for paragraphs of other engines.
  static std::shared_ptr<PangoFonts> shared();

 private:
  mutable GObjectPtr<PangoContext> ltrContext_;
  mutable GObjectPtr<PangoContext> rtlContext_;
};

// Pango units from logical pixels, clamped to what Pango's integers hold (NaN counts as 0).
int toPangoUnits(double px);
inline double fromPangoUnits(int units) { return static_cast<double>(units) / PANGO_SCALE; }

}  // namespace ui::raster
