#pragma once
// Lays out and paints an InlineSpan tree through the current text engine.
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/painting/canvas.hpp"
#include "platform/ui/text/inline_span.hpp"
#include "platform/ui/text/paragraph.hpp"

namespace ui {

class TextPainter {
 public:
  TextPainter() = default;
  explicit TextPainter(InlineSpanPtr text, TextAlign align = TextAlign::start)
      : text_(std::move(text)), textAlign_(align) {}

  const InlineSpanPtr& text() const { return text_; }
  void setText(InlineSpanPtr text);
  void setTextAlign(TextAlign v) { set(textAlign_, v); }
  void setTextDirection(TextDirection v) { set(textDirection_, v); }
  void setTextScaleFactor(double v) { set(textScaleFactor_, v); }
  void setMaxLines(std::optional<int> v) { set(maxLines_, v); }
  void setEllipsis(std::optional<std::string> v) { set(ellipsis_, std::move(v)); }
  void setTextWidthBasis(TextWidthBasis v) { set(widthBasis_, v); }
  void setPlaceholderDimensions(std::vector<PlaceholderDimensions> dims);
  TextAlign textAlign() const { return textAlign_; }
  std::optional<int> maxLines() const { return maxLines_; }

  void markNeedsLayout() {
    paragraph_.reset();
    contentValid_ = false;
  }
  // Lays the text out at a width between the bounds (the narrowest that holds it, up to max).
  void layout(double minWidth = 0, double maxWidth = std::numeric_limits<double>::infinity());

  // After layout:
  double width() const { return width_; }
  double height() const;
  Size size() const { return {width(), height()}; }
  double minIntrinsicWidth();
  double maxIntrinsicWidth();
  double preferredLineHeight();
  double computeDistanceToActualBaseline(TextBaseline baseline) const;
  bool didExceedMaxLines() const;
  std::vector<LineMetrics> computeLineMetrics() const;
  TextPosition getPositionForOffset(Offset offset) const;
  std::vector<TextBox> getBoxesForSelection(TextRange range) const;
  std::vector<TextBox> inlinePlaceholderBoxes() const;
  // Top-left of the caret before the character at `position`.
  Offset getOffsetForCaret(TextPosition position) const;
  TextRange getWordBoundary(TextPosition position) const;
  // The innermost text span holding the character at the position.
  const TextSpan* spanAt(TextPosition position) const;
  // Where the span's own text lies in the laid-out text (UTF-16 offsets); invalid when the span
  // is not part of it or has no text of its own.
  TextRange rangeOfSpan(const TextSpan& span) const;
  std::string plainText() const { return text_ ? text_->toPlainText() : std::string(); }
  const std::shared_ptr<const Paragraph>& paragraph() const { return paragraph_; }

  void paint(Canvas& canvas, Offset offset) const;

 private:
  template <class T>
  void set(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    markNeedsLayout();
  }
  // Collects the runs and paragraph style the paragraph is made of, when they changed.
  void ensureContent();
  // A paragraph for the intrinsic sizes when there is none yet.
  void ensureParagraph();
  std::vector<ParagraphRun> collectRuns();

  struct SpanRange {
    int start;
    int end;
    const TextSpan* span;
  };

  InlineSpanPtr text_;
  TextAlign textAlign_ = TextAlign::start;
  TextDirection textDirection_ = TextDirection::ltr;
  double textScaleFactor_ = 1.0;
  std::optional<int> maxLines_;
  std::optional<std::string> ellipsis_;
  TextWidthBasis widthBasis_ = TextWidthBasis::parent;
  std::vector<PlaceholderDimensions> placeholders_;
  std::shared_ptr<const Paragraph> paragraph_;
  std::vector<ParagraphRun> runs_;
  ParagraphStyle paragraphStyle_;
  bool contentValid_ = false;
  std::vector<SpanRange> spanRanges_;
  double width_ = 0;
  double lastMin_ = -1;
  double lastMax_ = -1;
};

}  // namespace ui
