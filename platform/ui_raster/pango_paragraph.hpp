#pragma once
// A paragraph shaped and broken into lines by Pango. Positions are UTF-16 offsets into the plain
// text, as for every paragraph; the Pango layout itself works on UTF-8 bytes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/text/paragraph.hpp"

typedef struct _cairo cairo_t;

namespace ui {

namespace raster {
struct PangoFonts;
}

class PangoParagraph final : public Paragraph {
 public:
  PangoParagraph(std::shared_ptr<raster::PangoFonts> fonts, const ParagraphStyle& style,
                 std::vector<ParagraphRun> runs);
  ~PangoParagraph() override;
  PangoParagraph(const PangoParagraph&) = delete;
  PangoParagraph& operator=(const PangoParagraph&) = delete;

  void layout(double width) override;
  bool keepsLinesAt(double width) const override;
  double width() const override;
  double height() const override;
  double longestLine() const override;
  double minIntrinsicWidth() const override;
  double maxIntrinsicWidth() const override;
  double alphabeticBaseline() const override;
  double ideographicBaseline() const override;
  bool didExceedMaxLines() const override;
  std::vector<LineMetrics> computeLineMetrics() const override;
  std::vector<TextBox> getBoxesForRange(int start, int end) const override;
  std::vector<TextBox> getBoxesForPlaceholders() const override;
  TextPosition getPositionForOffset(Offset offset) const override;
  TextRange getWordBoundary(TextPosition position) const override;
  TextRange getLineBoundary(TextPosition position) const override;
  std::vector<PaintedRun> paintedRuns() const override;
  const std::string& plainText() const override;
  std::string visibleText() const override;

  // Draws the laid-out text with its top-left corner at offset; the context's user space is in
  // logical pixels (any device scale is in its transform).
  void paint(cairo_t* cr, Offset offset) const;
  // What paint draws, a box for each run of glyphs it draws on its own (Pango's measure of their
  // outlines, relative to the offset paint is given); none when it draws more than glyphs (a
  // background, a line under or through the text).
  std::optional<std::vector<Rect>> glyphRunInks() const;
  // The family of the font that shows the character at a UTF-16 offset ("" when it is not
  // visible): how tests see which font a fallback chose.
  std::string fontFamilyAt(int offset) const;
  // The characters of the visible text that no font has a glyph for (each once, in text order):
  // Pango draws each as a box of its hex code.
  std::vector<char32_t> missingGlyphs() const;

 private:
  friend class CairoCanvas;
  // For canvases drawing side by side: takeGlyphs, where the layout may be used, keeps what paint
  // draws; paintTakenGlyphs then draws it as paint does without using the layout, and returns
  // false (drawing nothing) when only paint can.
  void takeGlyphs() const;
  bool paintTakenGlyphs(cairo_t* cr, Offset offset) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
