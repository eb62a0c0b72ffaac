#pragma once
// A text engine that shapes and breaks real text with Pango and fontconfig. Programs install it
// with TextEngine::setCurrent; tests keep the fixed-metrics engine unless they need real text.
// Paragraphs it makes are drawn by CairoCanvas with the glyphs they were measured with.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/text/text_engine.hpp"
#include "platform/ui_raster/font_families.hpp"

namespace ui {

namespace raster {
struct PangoFonts;
}

struct PangoTextEngineOptions {
  FontFamilyOptions families = {};
  // Language of the text, which picks among the variants of unified CJK characters.
  std::string language = "zh-cn";
  // Whether ellipsised lines find their cut from the widths of words other paragraphs measured
  // (the same pixels either way; off, each line is shaped whole first).
  bool shareWordWidths = true;
};

class PangoTextEngine final : public TextEngine {
 public:
  explicit PangoTextEngine(PangoTextEngineOptions options = {});
  ~PangoTextEngine() override;

  std::shared_ptr<Paragraph> createParagraph(const ParagraphStyle& style,
                                             std::vector<ParagraphRun> runs) override;
  // How style families map to what this machine has.
  const FontFamilies& families() const;
  // How many times this engine's paragraphs were shaped and broken into lines.
  std::size_t shapingCount() const;
  // Words measured alone so far, and those known now (while paragraphs that used them live).
  std::size_t measuredWordCount() const;
  std::size_t knownWordCount() const;

 private:
  std::shared_ptr<raster::PangoFonts> fonts_;
};

}  // namespace ui
