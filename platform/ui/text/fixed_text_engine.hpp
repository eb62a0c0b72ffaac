#pragma once
// Every grapheme cluster is exactly one em wide; the ascent is 0.8 em and the descent 0.2 em
// (times the style's height factor). Lines break after spaces, around wide (CJK) characters and
// placeholders, and inside a word only when the word alone is wider than the line.
#include "platform/ui/text/text_engine.hpp"

namespace ui {

class FixedTextEngine final : public TextEngine {
 public:
  static constexpr double kAscent = 0.8;
  static constexpr double kDescent = 0.2;
  std::shared_ptr<Paragraph> createParagraph(const ParagraphStyle& style,
                                             std::vector<ParagraphRun> runs) override;
};

}  // namespace ui
