// Lays out and draws text of any bytes with the Pango engine: offsets, cuts and ellipses must
// stay inside the text whatever it holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace {

// The engine is built on the first call and reused for every later input.
ui::PangoTextEngine& engine() {
  static ui::PangoTextEngine e;
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Three bytes set the style and at least one more is needed for text.
  if (size < 4 || size > 4096) return 0;
  const double width = data[0] * 2.0;
  ui::ParagraphStyle style;
  // The low four bits give 1 to 15 lines; zero leaves the style's default in place.
  if (data[1] & 0x0F) style.maxLines = data[1] & 0x0F;
  if (data[1] & 0x10) style.ellipsis = "\u2026";
  if (data[1] & 0x20) style.textAlign = ui::TextAlign::center;
  if (data[1] & 0x40) style.textDirection = ui::TextDirection::rtl;
  const double fontSize = 4 + (data[2] % 40);
  // The rest is text; byte 0x01 starts a new run, 0x02 puts a placeholder in.
  std::vector<ui::ParagraphRun> runs(1);
  runs[0].style.fontSize = fontSize;
  for (std::size_t i = 3; i < size; ++i) {
    std::uint8_t b = data[i];
    if (b == 0x01 || b == 0x02) {
      ui::ParagraphRun run;
      // The list already holds one run, so the first added run is 4 larger than the base size.
      run.style.fontSize = fontSize + (runs.size() % 3) * 4;
      if (runs.size() % 2) run.style.letterSpacing = 1.5;
      if (b == 0x02) {
        run.isPlaceholder = true;
        run.placeholder.size = {fontSize, fontSize * 1.5};
        run.placeholder.alignment = static_cast<ui::PlaceholderAlignment>(runs.size() % 6);
        runs.push_back(run);
        // Text bytes go to the last run, so an empty text run follows each placeholder to take
        // them.
        runs.push_back(ui::ParagraphRun{"", run.style});
        continue;
      }
      runs.push_back(run);
      continue;
    }
    runs.back().text.push_back(static_cast<char>(b));
  }
  auto p = engine().createParagraph(style, runs);
  p->layout(width);
  int length = 0;
  // Stays 0 when there are no lines, so the queries below also run on an empty range.
  for (const auto& l : p->computeLineMetrics()) length = std::max(length, l.endIndex);
  // Reaches five past the end on purpose: a range beyond the text must be survived.
  p->getBoxesForRange(0, length + 5);
  p->getBoxesForRange(length / 2, length);
  p->getBoxesForPlaceholders();
  p->getPositionForOffset({width / 2, p->height() / 2});
  // A point left of the paragraph and far below it.
  p->getPositionForOffset({-1, 1e6});
  p->getWordBoundary({length / 2});
  p->getLineBoundary({length});
  p->paintedRuns();
  p->visibleText();
  p->minIntrinsicWidth();
  p->maxIntrinsicWidth();
  ui::RasterSurface surface(64, 32, 1.0);
  surface.canvas().drawParagraph(p, {0, 0});
  return 0;
}
