/*
 * Lays out, scrolls and paints an editable text with its caret and selection, through one
 * TextPainter that both measures and draws. The setters store new state and mark the box for
 * layout or, for purely visual settings, for paint. performLayout then lays out the text, sizes
 * the box and derives scroll_ from the caret, in that order, as each step reads the result of the
 * one before. paint, caretRect and positionForPoint apply that same scroll_, so drawing and hit
 * positions agree. text_ keeps the real text even while the painter holds bullets.
 */
#include "platform/ui/text_input/render_editable.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/text.hpp"

namespace ui {

namespace {

// The text shown for a hidden (password) field: one bullet per character.
InlineSpanPtr obscured(const InlineSpanPtr& text) {
  if (!text) return text;
  std::string plain = text->toPlainText();
  std::string bullets;
  // Counts grapheme clusters, so an emoji built from several code points gives one bullet. Offsets
  // into the real text therefore don't match offsets into the bullets, which is why caretOffset
  // and paint treat hidden text separately.
  for (std::size_t i = 0, n = runtime::graphemeCount(plain); i < n; ++i) bullets += "\xE2\x80\xA2";
  return std::make_shared<TextSpan>(bullets, text->style);
}

}  // namespace

RenderEditable::RenderEditable(InlineSpanPtr text, Config config)
    : text_(std::move(text)), config_(config) {
  painter_.setText(config_.obscureText ? obscured(text_) : text_);
  painter_.setTextAlign(config_.textAlign);
}

void RenderEditable::setText(InlineSpanPtr text) {
  // Compares pointers, not contents: a new span with equal text still causes a layout.
  if (text == text_) return;
  text_ = std::move(text);
  painter_.setText(config_.obscureText ? obscured(text_) : text_);
  markNeedsLayout();
}

void RenderEditable::setConfig(const Config& config) {
  if (config == config_) return;
  // These settings change line breaking, box size or caret position. Colors alone need just a
  // repaint.
  bool relayout = config.maxLines != config_.maxLines || config.minLines != config_.minLines ||
                  config.textAlign != config_.textAlign ||
                  config.obscureText != config_.obscureText ||
                  config.cursorWidth != config_.cursorWidth;
  config_ = config;
  painter_.setText(config_.obscureText ? obscured(text_) : text_);
  painter_.setTextAlign(config_.textAlign);
  if (relayout) {
    markNeedsLayout();
  } else {
    markNeedsPaint();
  }
}

void RenderEditable::setSelection(TextSelection selection) {
  if (selection == selection_) return;
  selection_ = selection;
  // A new selection moves the caret, and scroll_ is worked out from the caret in performLayout, so
  // a repaint would not be enough.
  markNeedsLayout();
}

void RenderEditable::setShowCursor(bool show) {
  if (show == showCursor_) return;
  showCursor_ = show;
  // Whether the caret is kept in view depends on it.
  markNeedsLayout();
}

double RenderEditable::preferredLineHeight() const { return painter_.preferredLineHeight(); }

void RenderEditable::layoutText(double width) const {
  // Keeps space for a caret standing after the last glyph of a full line: a width of 200 with a 2
  // wide cursor leaves 198 for text. The max stops a very narrow box from giving a negative width.
  double room = std::max(0.0, width - config_.cursorWidth);
  // A single line is laid out without a width limit so that it doesn't wrap; performLayout shifts
  // it sideways instead.
  if (singleLine() || !std::isfinite(room)) {
    painter_.layout(0, kInfinity);
  } else {
    painter_.layout(0, room);
  }
}

// Reads the painter's measurements, so layoutText must run first. With an unbounded width the box
// takes the text's width plus the cursor.
Size RenderEditable::sizeFor(const BoxConstraints& c) const {
  double width = std::isfinite(c.maxWidth) ? c.maxWidth : painter_.width() + config_.cursorWidth;
  double line = painter_.preferredLineHeight();
  double height;
  if (singleLine()) {
    height = line;
  } else {
    double minHeight = line * config_.minLines.value_or(1);
    double maxHeight = config_.maxLines ? line * *config_.maxLines : kInfinity;
    height = std::clamp(painter_.height(), minHeight, std::max(minHeight, maxHeight));
  }
  return c.constrain({width, height});
}

Size RenderEditable::computeDryLayout(const BoxConstraints& c) const {
  layoutText(c.maxWidth);
  return sizeFor(c);
}

double RenderEditable::computeMinIntrinsicHeight(double width) const {
  return computeMaxIntrinsicHeight(width);
}

double RenderEditable::computeMaxIntrinsicHeight(double width) const {
  layoutText(width);
  return sizeFor(BoxConstraints::tightFor(std::isfinite(width) ? std::optional<double>(width)
                                                               : std::nullopt))
      .height;
}

// The text can scroll or wrap, so the caret is all that must fit.
double RenderEditable::computeMinIntrinsicWidth(double) const { return config_.cursorWidth; }

double RenderEditable::computeMaxIntrinsicWidth(double) const {
  painter_.layout(0, kInfinity);
  return painter_.width() + config_.cursorWidth;
}

Offset RenderEditable::caretOffset() const {
  std::string plain = painter_.plainText();
  int length = static_cast<int>(runtime::utf16Length(plain));
  // An offset beyond the text is pulled back to its end, and an invalid selection puts the caret
  // there too.
  int extent = selection_.isValid() ? std::clamp(selection_.extentOffset, 0, length) : length;
  // The selection counts units of the real text while the painter holds bullets, so a hidden field
  // keeps its caret after the last bullet.
  if (config_.obscureText) extent = length;
  return painter_.getOffsetForCaret({extent, selection_.affinity});
}

void RenderEditable::performLayout() {
  layoutText(constraints().maxWidth);
  setSize(sizeFor(constraints()));
  // Keep the caret in view while it is shown (the field has the focus); a field without it
  // shows the start of its text, as a reader expects, not the end where the caret was left.
  Offset caret = caretOffset();
  double caretHeight = config_.cursorHeight.value_or(painter_.preferredLineHeight());
  // The shift is computed afresh from the unscrolled caret on each layout, so it does not build
  // up, and it returns to zero once the text fits.
  scroll_ = {};
  if (!showCursor_) return;
  if (singleLine()) {
    // With the caret at 250, a cursor 2 wide and a box of 200, the overflow is 52; shifting by -52
    // puts the caret's right edge exactly at 200.
    double overflow = caret.dx + config_.cursorWidth - size().width;
    if (overflow > 0) scroll_.dx = -overflow;
  } else {
    double overflow = caret.dy + caretHeight - size().height;
    if (overflow > 0) scroll_.dy = -overflow;
  }
}

Rect RenderEditable::caretRect() const {
  Offset caret = caretOffset() + scroll_;
  double height = config_.cursorHeight.value_or(painter_.preferredLineHeight());
  return Rect::fromLTWH(caret.dx, caret.dy, config_.cursorWidth, height);
}

TextPosition RenderEditable::positionForPoint(Offset point) const {
  // Undoes the shift paint applies: with scroll_.dx at -52, a tap at x 10 looks up x 62 in the
  // laid out text.
  return painter_.getPositionForOffset(point - scroll_);
}

void RenderEditable::paint(PaintingContext& context, Offset offset) {
  // Scrolled text reaches outside the box, so drawing is clipped to it. The highlight goes first,
  // then the text, then the caret on top.
  context.pushClipRect(
      offset, Rect::fromLTWH(0, 0, size().width, size().height),
      [this](PaintingContext& ctx, Offset o) {
        Canvas& canvas = ctx.canvas();
        if (selection_.isValid() && !selection_.isCollapsed() && !config_.obscureText) {
          Paint highlight;
          highlight.color = config_.selectionColor;
          for (const TextBox& box :
               painter_.getBoxesForSelection({selection_.start(), selection_.end()}))
            canvas.drawRect(box.rect.shift(o + scroll_), highlight);
        }
        painter_.paint(canvas, o + scroll_);
        if (showCursor_) {
          Paint caret;
          caret.color = config_.cursorColor;
          // caretRect already includes scroll_, so adding it here would shift the caret twice.
          canvas.drawRect(caretRect().shift(o), caret);
        }
      });
}

}  // namespace ui
