/*
 * Lays out a paragraph through the engine's ParagraphCache, passing createParagraph() as the
 * callback that shapes content, so each engine supplies only the shaping and shares the caching.
 */
#include "platform/ui/text/text_engine.hpp"

namespace ui {

std::shared_ptr<const Paragraph> TextEngine::layoutParagraph(const ParagraphStyle& style,
                                                             const std::vector<ParagraphRun>& runs,
                                                             double width) {
  return cache_.layout(style, runs, width,
                       [this](const ParagraphStyle& s, std::vector<ParagraphRun> r) {
                         return createParagraph(s, std::move(r));
                       });
}

}  // namespace ui
