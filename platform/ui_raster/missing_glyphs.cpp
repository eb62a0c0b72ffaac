/*
 * Searches a recorded frame for texts holding characters that no font can draw. missingIn walks
 * the paragraph commands, drops those with nothing showing, and asks charactersWithoutGlyph about
 * the rest. That function reads the answer from a Pango paragraph's own layout and shapes the
 * paragraphs of other engines run by run. Both functions that take a binding hand missingIn to the
 * last-frame helpers, so searching and reporting judge texts alike.
 */
#include "platform/ui_raster/missing_glyphs.hpp"

#include <pango/pango.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/runtime/text.hpp"
#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui/text/paragraph.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui_raster/frame_checks.hpp"
#include "platform/ui_raster/glyph_coverage.hpp"
#include "platform/ui_raster/pango_fonts.hpp"
#include "platform/ui_raster/pango_paragraph.hpp"

namespace ui {

namespace {

// GLib writes at most six bytes and no terminator, so the returned length bounds the view. The
// validity pass covers values such as lone surrogates, which encode to bytes that are not valid
// UTF-8.
std::string utf8(char32_t c) {
  char bytes[8];
  const int n = g_unichar_to_utf8(static_cast<gunichar>(c), bytes);
  return runtime::toValidUtf8(std::string_view(bytes, static_cast<std::size_t>(n)));
}

// A paragraph of another engine is drawn run by run in the canvas's fonts (paragraph_painter):
// each run's text is shaped in its style as that drawing shapes it.
std::vector<char32_t> drawnWithoutGlyph(const Paragraph& paragraph) {
  const auto fonts = raster::PangoFonts::shared();
  // One layout serves all runs: each pass replaces both its font and its text, so nothing carries
  // over from the run before.
  raster::GObjectPtr<PangoLayout> layout(pango_layout_new(fonts->context(TextDirection::ltr)));
  std::vector<char32_t> out;
  for (const auto& run : paragraph.paintedRuns()) {
    if (run.isBlank()) continue;
    const double size = run.style.fontSize.value_or(kDefaultFontSize);
    // Without this test, describe would raise a size of 0 to one Pango unit and the run would be
    // shaped after all.
    if (!std::isfinite(size) || size <= 0) continue;
    raster::FontDescriptionPtr desc = fonts->describe(run.style, size);
    pango_layout_set_font_description(layout.get(), desc.get());
    const std::string text = runtime::toValidUtf8(run.text);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    // Keeps each character once, in the order first met across runs: "ab" followed by "bc" gives
    // a, b, c.
    for (char32_t c : raster::charactersWithoutGlyph(layout.get()))
      if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  }
  return out;
}

std::vector<MissingGlyphs> missingIn(const RecordingCanvas& frame, Size viewSize) {
  std::vector<MissingGlyphs> found;
  const Rect view = Rect::fromLTWH(0, 0, viewSize.width, viewSize.height);
  for (const RecordingCanvas::Command* c : frame.drawCommands()) {
    if (c->op != RecordingCanvas::Op::drawParagraph || !c->paragraph || c->opacity <= 0) continue;
    // The union of the non-blank runs' boxes in view coordinates. It stays unset for a paragraph
    // with only blank runs, which is then skipped.
    std::optional<Rect> box;
    for (const auto& run : c->paragraph->paintedRuns()) {
      if (run.isBlank()) continue;
      const Rect r = c->ctm.transformRect(run.rect.shift(c->p1));
      box = box ? box->expandToInclude(r) : r;
    }
    if (!box) continue;
    // Visibility is settled before the glyph lookup, which may have to shape the text.
    Rect shown = box->intersect(view);
    if (c->clipBounds) shown = shown.intersect(*c->clipBounds);
    if (shown.isEmpty()) continue;
    std::vector<char32_t> missing = charactersWithoutGlyph(*c->paragraph);
    if (missing.empty()) continue;
    // Reports the full box rather than the shown part, so its corner may lie outside the view.
    found.push_back({c->paragraph->visibleText(), std::move(missing), *box});
  }
  return found;
}

}  // namespace

// Pads to four digits and grows beyond them: 0x41 gives U+0041 and 0x1F600 gives U+1F600.
std::string codePointName(char32_t character) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
  return name;
}

std::string MissingGlyphs::description() const {
  std::string list;
  for (char32_t c : characters) {
    if (!list.empty()) list += ", ";
    list += codePointName(c) + " \"" + utf8(c) + "\"";
  }
  return "A text is drawn with " +
         std::string(characters.size() == 1 ? "a missing glyph" : "missing glyphs") +
         ": no font has " + list + " (in \"" + debugTextExcerpt(text) + "\").";
}

std::string MissingGlyphs::where() const {
  char at[64];
  std::snprintf(at, sizeof at, " at (%.1f, %.1f)", rect.left, rect.top);
  return "text \"" + debugTextExcerpt(text) + "\"" + at;
}

std::vector<char32_t> charactersWithoutGlyph(const Paragraph& paragraph) {
  // A Pango paragraph that has not been laid out answers with an empty list, not with a fresh
  // shaping.
  if (const auto* pango = dynamic_cast<const PangoParagraph*>(&paragraph))
    return pango->missingGlyphs();
  return drawnWithoutGlyph(paragraph);
}

std::vector<MissingGlyphs> findMissingGlyphs(const RecordingCanvas& frame, Size viewSize) {
  return missingIn(frame, viewSize);
}

std::vector<MissingGlyphs> findMissingGlyphs(WidgetsBinding& binding) {
  return raster::findInLastFrame(binding, missingIn);
}

std::size_t checkMissingGlyphs(WidgetsBinding& binding) {
  return raster::reportInLastFrame(binding, ScreenProblemKind::missingGlyph, missingIn);
}

}  // namespace ui
