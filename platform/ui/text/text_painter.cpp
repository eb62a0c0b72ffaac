/*
 * Turns a tree of styled spans into a paragraph that can be measured, queried and painted. Setters
 * drop the paragraph when a change affects layout; layout() then flattens the tree into runs_ and
 * paragraphStyle_, has the current TextEngine lay them out and keeps the result. Geometry queries
 * such as getBoxesForSelection() read that paragraph and give zero or empty results while there is
 * none, whereas paint() throws. Text positions are UTF-16 offsets, and spanRanges_ maps them back
 * to spans.
 */
#include "platform/ui/text/text_painter.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/text.hpp"
#include "platform/ui/text/text_engine.hpp"

namespace ui {

void TextPainter::setText(InlineSpanPtr text) {
  if (text_ && text && text_->sameLayout(*text)) {
    // The new tree must be stored before collectRuns() walks it. spanRanges_ holds raw pointers
    // into the old tree, which may be freed here, so the table is rebuilt even though the returned
    // runs are dropped.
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

// Walks the tree depth first, a span's own text before its children, and rebuilds spanRanges_
// along the way. For "Hi", a placeholder and then "abc", the ranges are 0 to 2 and 3 to 6, because
// the placeholder takes offset 2.
std::vector<ParagraphRun> TextPainter::collectRuns() {
  std::vector<ParagraphRun> runs;
  spanRanges_.clear();
  int offset = 0;
  std::size_t placeholder = 0;
  std::function<void(const InlineSpan&, const TextStyle&)> walk = [&](const InlineSpan& span,
                                                                      const TextStyle& parent) {
    TextStyle style = span.style ? parent.merge(*span.style) : parent;
    if (auto* t = span.isPlaceholder() ? nullptr : dynamic_cast<const TextSpan*>(&span)) {
      // A span without text of its own gets neither run nor range, but its style still reaches its
      // children.
      if (!t->text.empty()) {
        int len = static_cast<int>(runtime::utf16Length(runtime::toValidUtf8(t->text)));
        runs.push_back({t->text, style});
        spanRanges_.push_back({offset, offset + len, t});
        offset += len;
      }
      for (const auto& c : t->children)
        if (c) walk(*c, style);
    } else if (span.isPlaceholder()) {
      ParagraphRun run;
      run.isPlaceholder = true;
      run.style = style;
      // Dimensions are matched to placeholders by their order in the tree. A placeholder beyond
      // the end of the list keeps the run's default dimensions.
      if (placeholder < placeholders_.size()) run.placeholder = placeholders_[placeholder];
      ++placeholder;
      runs.push_back(std::move(run));
      offset += 1;
    }
  };
  if (text_) walk(*text_, TextStyle{});
  return runs;
}

void TextPainter::ensureContent() {
  if (contentValid_) return;
  runs_ = collectRuns();
  TextStyle rootStyle = (text_ && text_->style) ? *text_->style : TextStyle{};
  ParagraphStyle ps;
  ps.textAlign = textAlign_;
  ps.textDirection = textDirection_;
  ps.maxLines = maxLines_;
  ps.ellipsis = ellipsis_;
  // A zero, negative, infinite or NaN scale is laid out as 1.0.
  ps.textScaleFactor =
      std::isfinite(textScaleFactor_) && textScaleFactor_ > 0 ? textScaleFactor_ : 1.0;
  ps.defaultStyle = rootStyle;
  paragraphStyle_ = std::move(ps);
  contentValid_ = true;
}

void TextPainter::ensureParagraph() {
  if (paragraph_) return;
  ensureContent();
  paragraph_ = TextEngine::current().layoutParagraph(paragraphStyle_, runs_,
                                                     std::numeric_limits<double>::infinity());
  // This paragraph was laid out without a width limit, so the remembered bounds are made
  // impossible for a real box. Otherwise the next layout() could return early and keep it.
  lastMin_ = lastMax_ = -1;
}

namespace {
// Whether a line was wrapped (so the text is wider than the width it was laid out at).
bool wrapped(const Paragraph& p) {
  auto lines = p.computeLineMetrics();
  // The last line is left out, since no line follows it. A soft break before it means wrapping;
  // text split only by hard breaks does not count.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (!lines[i].hardBreak) return true;
  return false;
}
}  // namespace

// Finds the final width in two passes: lay out at maxWidth, derive the content width, then lay out
// again at that width if the lines would differ. With bounds 0 and 200, unwrapped text 120 wide
// ends at 120, while wrapped text takes 200 unless the width basis is longestLine.
void TextPainter::layout(double minWidth, double maxWidth) {
  if (std::isnan(maxWidth)) maxWidth = 0;
  if (std::isnan(minWidth)) minWidth = 0;
  // std::clamp below needs its lower bound not to exceed the upper one, so minWidth wins when the
  // two conflict.
  if (maxWidth < minWidth) maxWidth = minWidth;
  // Comparing the bounds is enough here, because a change to the content or style has already
  // reset paragraph_.
  if (paragraph_ && lastMin_ == minWidth && lastMax_ == maxWidth) return;
  ensureContent();
  TextEngine& engine = TextEngine::current();
  std::shared_ptr<const Paragraph> p = engine.layoutParagraph(paragraphStyle_, runs_, maxWidth);
  double content = 0;
  if (widthBasis_ == TextWidthBasis::longestLine) {
    content = p->longestLine();
  } else if (std::isfinite(maxWidth) && (p->didExceedMaxLines() || wrapped(*p))) {
    // Wrapped or cut text is wider than the box: it takes the whole width (and the unbounded
    // width need not be measured).
    content = maxWidth;
  } else {
    content = p->maxIntrinsicWidth() <= maxWidth ? p->maxIntrinsicWidth() : maxWidth;
  }
  double w = std::clamp(content, minWidth, maxWidth);
  // An infinite minWidth leaves w infinite even for short text; the longest line then gives the
  // width.
  if (!std::isfinite(w)) w = p->longestLine();
  // Lay out again at the final width so alignment is relative to the box the text gets, unless
  // that gives the same lines.
  if (w != maxWidth && !p->keepsLinesAt(w)) p = engine.layoutParagraph(paragraphStyle_, runs_, w);
  paragraph_ = std::move(p);
  width_ = w;
  lastMin_ = minWidth;
  lastMax_ = maxWidth;
}

double TextPainter::height() const { return paragraph_ ? paragraph_->height() : 0; }

double TextPainter::minIntrinsicWidth() {
  ensureParagraph();
  return paragraph_->minIntrinsicWidth();
}

double TextPainter::maxIntrinsicWidth() {
  ensureParagraph();
  return paragraph_->maxIntrinsicWidth();
}

// Measures a single space in the root style, so it works with no text and leaves the current
// paragraph alone.
double TextPainter::preferredLineHeight() {
  TextStyle s = (text_ && text_->style) ? *text_->style : TextStyle{};
  ParagraphStyle ps;
  ps.textScaleFactor = textScaleFactor_;
  ps.defaultStyle = s;
  auto p = TextEngine::current().layoutParagraph(ps, {ParagraphRun{" ", s}},
                                                 std::numeric_limits<double>::infinity());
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

// Tries the left edge of the character at the position, then the right edge of the one before it,
// then the top of the last line. In "abc", offset 3 has no character, so the caret goes to the
// right of "c".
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

// Ranges exclude their end and cover only a span's own text, so they do not overlap. A
// placeholder's offset or one past the text gives null.
const TextSpan* TextPainter::spanAt(TextPosition position) const {
  const TextSpan* found = nullptr;
  for (const auto& r : spanRanges_)
    if (position.offset >= r.start && position.offset < r.end) found = r.span;
  return found;
}

// Spans are matched by address, so an equal copy is not found, and a span used twice in the tree
// gives its first range.
TextRange TextPainter::rangeOfSpan(const TextSpan& span) const {
  for (const auto& r : spanRanges_)
    if (r.span == &span) return {r.start, r.end};
  return {};
}

void TextPainter::paint(Canvas& canvas, Offset offset) const {
  if (!paragraph_) throw runtime::StateError("TextPainter.paint called before layout");
  canvas.drawParagraph(paragraph_, offset);
}

}  // namespace ui
