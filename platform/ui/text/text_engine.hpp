#pragma once
// Measures and lays out text. The fixed-metrics engine makes layout exact in tests; a font
// engine can be installed for real rendering.
#include <memory>
#include <vector>

#include "platform/ui/text/paragraph.hpp"

namespace ui {

class TextEngine {
 public:
  virtual ~TextEngine() = default;
  virtual std::shared_ptr<Paragraph> createParagraph(const ParagraphStyle& style,
                                                     std::vector<ParagraphRun> runs) = 0;

  // The engine in use (the fixed-metrics engine unless another was installed).
  static TextEngine& current();
  // Installs an engine (empty: back to the fixed-metrics one); returns the previous.
  static std::shared_ptr<TextEngine> setCurrent(std::shared_ptr<TextEngine> engine);
};

// Default font size when no style sets one.
inline constexpr double kDefaultFontSize = 14.0;

}  // namespace ui
