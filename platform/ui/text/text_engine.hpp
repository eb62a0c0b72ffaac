#pragma once
// Measures and lays out text. The fixed-metrics engine makes layout exact in tests; a font
// engine can be installed for real rendering.
#include <memory>
#include <vector>

#include "platform/ui/text/paragraph.hpp"
#include "platform/ui/text/paragraph_cache.hpp"

namespace ui {

class TextEngine {
 public:
  virtual ~TextEngine() = default;
  virtual std::shared_ptr<Paragraph> createParagraph(const ParagraphStyle& style,
                                                     std::vector<ParagraphRun> runs) = 0;
  // The content laid out at `width`, shared with every caller asking for the same content,
  // style and width while it is among the engine's recent layouts (so it is shaped once).
  // Callers only read it: laying it out again would change it under the others.
  std::shared_ptr<const Paragraph> layoutParagraph(const ParagraphStyle& style,
                                                   const std::vector<ParagraphRun>& runs,
                                                   double width);
  ParagraphCache& paragraphCache() { return cache_; }

  // The engine in use (the fixed-metrics engine unless another was installed).
  static TextEngine& current();
  // Installs an engine (empty: back to the fixed-metrics one); returns the previous.
  static std::shared_ptr<TextEngine> setCurrent(std::shared_ptr<TextEngine> engine);

 private:
  ParagraphCache cache_;
};

// Default font size when no style sets one.
inline constexpr double kDefaultFontSize = 14.0;

}  // namespace ui
