#include "platform/ui/text/text_painter.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/text.hpp"
#include "platform/ui/text/text_engine.hpp"

namespace ui {

void TextPainter::setText(InlineSpanPtr text) {
  if (text_ && text && text_->sameLayout(*text)) {
    text_ = std::move(text);
    // Same layout, new callbacks: keep the paragraph, refresh the span table.
    collectRuns();
    return;
  }
  text_ = std::move(text);
  markNeedsLayout();
}

void TextPainter::setPlaceholderDimensions(std::vector<PlaceholderDimensions> dims) {
  bool same = dims.size() == placeholders_.size();
  for (std::size_t i = 0; same && i < dims.size(); ++i) {
    same = dims[i].size == placeholders_[i].size &&
           dims[i].alignment == placeholders_[i].alignment &&
           dims[i].baselineOffset == placeholders_[i].baselineOffset;
  }
  if (same) return;
  placeholders_ = std::move(dims);
  markNeedsLayout();
}

std::vector<ParagraphRun> TextPainter::collectRuns() {
  std::vector<ParagraphRun> runs;
  spanRanges_.clear();
  int offset = 0;
  std::size_t placeholder = 0;
  std::function<void(const InlineSpan&, const TextStyle&)> walk = [&](const InlineSpan& span,
                                                                      const TextStyle& parent) {
    TextStyle style = span.style ? parent.merge(*span.style) : parent;
    if (auto* t = dynamic_cast<const TextSpan*>(&span)) {
      if (!t->text.empty()) {
        int len = static_cast<int>(runtime::utf16Length(runtime::toValidUtf8(t->text)));
        runs.push_back({t->text, style});
        spanRanges_.push_back({offset, offset + len, t});
        offset += len;
      }
      for (const auto& c : t->children)
        if (c) walk(*c, style);
    } else if (dynamic_cast<const PlaceholderSpan*>(&span)) {
      ParagraphRun run;
      run.isPlaceholder = true;
      run.style = style;
      if (placeholder < placeholders_.size()) run.placeholder = placeholders_[placeholder];
      ++placeholder;
      runs.push_back(std::move(run));
      offset += 1;
    }
  };
  if (text_) walk(*text_, TextStyle{});
  return runs;
}

void TextPainter::createParagraph() {
  auto runs = collectRuns();
  TextStyle rootStyle = (text_ && text_->style) ? *text_->style : TextStyle{};
  ParagraphStyle ps;
  ps.textAlign = textAlign_;
  ps.textDirection = textDirection_;
  ps.maxLines = maxLines_;
  ps.ellipsis = ellipsis_;
  ps.textScaleFactor =
      std::isfinite(textScaleFactor_) && textScaleFactor_ > 0 ? textScaleFactor_ : 1.0;
  ps.defaultStyle = rootStyle;
  paragraph_ = TextEngine::current().createParagraph(ps, std::move(runs));
  lastMin_ = lastMax_ = -1;
}

void TextPainter::layout(double minWidth, double maxWidth) {
  if (std::isnan(maxWidth)) maxWidth = 0;
  if (std::isnan(minWidth)) minWidth = 0;
  if (maxWidth < minWidth) maxWidth = minWidth;
  if (paragraph_ && lastMin_ == minWidth && lastMax_ == maxWidth) return;
  if (!paragraph_) createParagraph();
  paragraph_->layout(maxWidth);
  double content =
      widthBasis_ == TextWidthBasis::longestLine
          ? paragraph_->longestLine()
          : (paragraph_->maxIntrinsicWidth() <= maxWidth ? paragraph_->maxIntrinsicWidth()
                                                         : maxWidth);
  if (widthBasis_ == TextWidthBasis::parent && paragraph_->didExceedMaxLines() &&
      std::isfinite(maxWidth))
    content = maxWidth;
  double w = std::clamp(content, minWidth, maxWidth);
  if (!std::isfinite(w)) w = paragraph_->longestLine();
  // Lay out again at the final width so alignment is relative to the box the text gets.
  if (w != maxWidth) paragraph_->layout(w);
  width_ = w;
  lastMin_ = minWidth;
  lastMax_ = maxWidth;
}

double TextPainter::height() const { return paragraph_ ? paragraph_->height() : 0; }

double TextPainter::minIntrinsicWidth() {
  if (!paragraph_) createParagraph();
  return paragraph_->minIntrinsicWidth();
}

double TextPainter::maxIntrinsicWidth() {
  if (!paragraph_) createParagraph();
  return paragraph_->maxIntrinsicWidth();
}

double TextPainter::preferredLineHeight() {
  TextStyle s = (text_ && text_->style) ? *text_->style : TextStyle{};
  ParagraphStyle ps;
  ps.textScaleFactor = textScaleFactor_;
  ps.defaultStyle = s;
  auto p = TextEngine::current().createParagraph(ps, {ParagraphRun{" ", s}});
  p->layout(std::numeric_limits<double>::infinity());
  return p->height();
}

double TextPainter::computeDistanceToActualBaseline(TextBaseline baseline) const {
  if (!paragraph_) return 0;
  return baseline == TextBaseline::alphabetic ? paragraph_->alphabeticBaseline()
                                              : paragraph_->ideographicBaseline();
}

bool TextPainter::didExceedMaxLines() const {
  return paragraph_ && paragraph_->didExceedMaxLines();
}

std::vector<LineMetrics> TextPainter::computeLineMetrics() const {
  return paragraph_ ? paragraph_->computeLineMetrics() : std::vector<LineMetrics>{};
}

TextPosition TextPainter::getPositionForOffset(Offset offset) const {
  return paragraph_ ? paragraph_->getPositionForOffset(offset) : TextPosition{};
}

std::vector<TextBox> TextPainter::getBoxesForSelection(TextRange range) const {
  return paragraph_ ? paragraph_->getBoxesForRange(range.start, range.end) : std::vector<TextBox>{};
}

std::vector<TextBox> TextPainter::inlinePlaceholderBoxes() const {
  return paragraph_ ? paragraph_->getBoxesForPlaceholders() : std::vector<TextBox>{};
}

Offset TextPainter::getOffsetForCaret(TextPosition position) const {
  if (!paragraph_) return {};
  auto boxes = paragraph_->getBoxesForRange(position.offset, position.offset + 1);
  if (!boxes.empty()) return boxes.front().rect.topLeft();
  if (position.offset > 0) {
    auto before = paragraph_->getBoxesForRange(position.offset - 1, position.offset);
    if (!before.empty()) return before.back().rect.topRight();
  }
  auto lines = paragraph_->computeLineMetrics();
  return lines.empty() ? Offset{}
                       : Offset{lines.back().left, lines.back().baseline - lines.back().ascent};
}

TextRange TextPainter::getWordBoundary(TextPosition position) const {
  return paragraph_ ? paragraph_->getWordBoundary(position) : TextRange{0, 0};
}

const TextSpan* TextPainter::spanAt(TextPosition position) const {
  const TextSpan* found = nullptr;
  for (const auto& r : spanRanges_)
    if (position.offset >= r.start && position.offset < r.end) found = r.span;
  return found;
}

void TextPainter::paint(Canvas& canvas, Offset offset) const {
  if (!paragraph_) throw runtime::StateError("TextPainter.paint called before layout");
  canvas.drawParagraph(paragraph_, offset);
}

}  // namespace ui
