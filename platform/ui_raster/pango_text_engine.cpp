/*
 * Gives one shared font state to every paragraph the engine creates, and answers queries from that
 * same state. Its counters therefore total the work of all this engine's paragraphs, while another
 * engine starts with a state of its own.
 */
#include "platform/ui_raster/pango_text_engine.hpp"

#include "platform/ui_raster/pango_fonts.hpp"
#include "platform/ui_raster/pango_paragraph.hpp"

namespace ui {

PangoTextEngine::PangoTextEngine(PangoTextEngineOptions options)
    : fonts_(std::make_shared<raster::PangoFonts>(std::move(options.families), options.language)) {
  // Set before createParagraph can hand the state to a paragraph.
  fonts_->shareWordWidths = options.shareWordWidths;
}

PangoTextEngine::~PangoTextEngine() = default;

std::shared_ptr<Paragraph> PangoTextEngine::createParagraph(const ParagraphStyle& style,
                                                            std::vector<ParagraphRun> runs) {
  return std::make_shared<PangoParagraph>(fonts_, style, std::move(runs));
}

const FontFamilies& PangoTextEngine::families() const { return fonts_->families; }

std::size_t PangoTextEngine::shapingCount() const { return fonts_->shapings; }

std::size_t PangoTextEngine::measuredWordCount() const { return fonts_->words.measured(); }

std::size_t PangoTextEngine::knownWordCount() const { return fonts_->words.size(); }

}  // namespace ui
