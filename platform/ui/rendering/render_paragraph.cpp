/*
 * Lays out rich text with child boxes set in it, then paints, hit-tests and describes the result.
 * Layout has a fixed order: the children are measured first, their sizes go to the text painter as
 * placeholder dimensions, the text is laid out around them, and the boxes it leaves give the
 * children their offsets. Layout also sets the overflow and clip flags that the screen check and
 * painting read later. Dry layout and intrinsic heights measure on a temporary painter, so the
 * text already laid out stays as it was.
 */
#include "platform/ui/rendering/render_paragraph.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/ui/gestures/tap.hpp"
#include "platform/ui/rendering/ellipsis_only_text_check.hpp"
#include "platform/ui/rendering/semantics_configuration.hpp"

namespace ui {

RenderParagraph::RenderParagraph(InlineSpanPtr text, Config config)
    : painter_(std::move(text)), config_(config) {
  configurePainter(painter_);
}

RenderParagraph::~RenderParagraph() = default;

// Serves the member painter and the temporary ones, so that all measure with the same settings.
// softWrap is not passed on here: it acts through the width given to the painter's layout.
void RenderParagraph::configurePainter(TextPainter& p) const {
  p.setTextAlign(config_.textAlign);
  p.setTextDirection(config_.textDirection);
  p.setTextScaleFactor(config_.textScaleFactor);
  p.setMaxLines(config_.maxLines);
  std::optional<std::string> ellipsis;
  // Any other overflow passes an empty optional, which clears an ellipsis left by an earlier
  // config.
  if (config_.overflow == TextOverflow::ellipsis) ellipsis.emplace(kEllipsis);
  p.setEllipsis(std::move(ellipsis));
  p.setTextWidthBasis(config_.textWidthBasis);
}

void RenderParagraph::setText(InlineSpanPtr text) {
  // Compared before the new text replaces the old one. A null on either side counts as a change
  // and lays out again.
  bool same = painter_.text() && text && painter_.text()->sameLayout(*text);
  painter_.setText(std::move(text));
  if (!same) markNeedsLayout();
}

void RenderParagraph::setConfig(const Config& c) {
  if (c == config_) return;
  config_ = c;
  configurePainter(painter_);
  markNeedsLayout();
}

void RenderParagraph::setupParentData(RenderObject& child) {
  if (!dynamic_cast<BoxParentData*>(child.parentData()))
    child.setParentData(std::make_unique<BoxParentData>());
}

void RenderParagraph::layoutChildren(const BoxConstraints& c) {
  std::vector<PlaceholderDimensions> dims;
  // Placeholders come in text order, which is the order of the children.
  std::vector<const PlaceholderSpan*> spans;
  if (painter_.text()) {
    painter_.text()->visit([&](const InlineSpan& s) {
      if (s.isPlaceholder()) spans.push_back(static_cast<const PlaceholderSpan*>(&s));
      return true;
    });
  }
  std::size_t i = 0;
  for (RenderBox* child : children()) {
    // The minimum width is 0 and the height unbounded, so a child takes its own size up to the
    // paragraph's width: a maxWidth of 200 gives it 0 to 200. The true says that this layout
    // depends on the child's size.
    child->layout(BoxConstraints(0, c.maxWidth, 0, kInfinity), true);
    PlaceholderDimensions d;
    d.size = child->size();
    // A child past the last placeholder keeps the default alignment but still adds its entry, so
    // dims has one entry for each child.
    if (i < spans.size()) {
      d.alignment = spans[i]->alignment;
      d.baseline = spans[i]->baseline;
      if (d.alignment == PlaceholderAlignment::baseline)
        d.baselineOffset = child->getDistanceToBaseline(d.baseline);
    }
    dims.push_back(d);
    ++i;
  }
  painter_.setPlaceholderDimensions(std::move(dims));
}

void RenderParagraph::layoutText(double minWidth, double maxWidth) {
  // Unwrapped text gets an endless width, so that its lines keep their full length. An ellipsis
  // needs the real width even then, to know where to cut.
  bool widthMatters = config_.softWrap || config_.overflow == TextOverflow::ellipsis;
  painter_.layout(minWidth, widthMatters ? maxWidth : kInfinity);
}

void RenderParagraph::performLayout() {
  const BoxConstraints& c = constraints();
  layoutChildren(c);
  layoutText(c.minWidth, c.maxWidth);
  auto boxes = children().empty() ? std::vector<TextBox>{} : painter_.inlinePlaceholderBoxes();
  std::size_t i = 0;
  for (RenderBox* child : children()) {
    // A child for which the text left no box goes far outside the paragraph. Painting and
    // hit-testing skip it by the same index test.
    boxData(*child).offset = i < boxes.size() ? boxes[i].rect.topLeft() : Offset{-1e9, -1e9};
    ++i;
  }
  Size textSize = painter_.size();
  // The box can end up smaller than the text: a text 300 wide under a maximum of 100 gets a width
  // of 100, and widthOverflow becomes true.
  setSize(c.constrain(textSize));
  bool widthOverflow = size().width < textSize.width;
  bool heightOverflow = size().height < textSize.height || painter_.didExceedMaxLines();
  overflowed_ = widthOverflow || heightOverflow;
  needsClip_ = overflowed_ && config_.overflow != TextOverflow::visible;
  // A fade or an ellipsis shows the text goes on; a visible overflow is not cut. An ellipsis
  // alone shows nothing of it, though.
  debugNoteLayoutProblem(overflowed_ && (config_.overflow == TextOverflow::clip ||
                                         config_.overflow == TextOverflow::ellipsis));
}

// Reads the last layout and gives the first reason that fits: no whole line visible, some lines
// below the box, a line too wide, then lines dropped by maxLines. Ellipsised text goes to its own
// check, even when overflowed_ is false.
std::optional<ScreenProblem> RenderParagraph::debugLayoutProblem() const {
  if (config_.overflow == TextOverflow::ellipsis) return debugEllipsisOnlyProblem(*this);
  if (!overflowed_ || config_.overflow != TextOverflow::clip || !painter_.paragraph())
    return std::nullopt;
  // Half a pixel is forgiven: in a box 40 high, a line ending at 40.4 still fits and one ending at
  // 40.6 counts as below.
  constexpr double kTolerance = 0.5;
  const auto lines = painter_.paragraph()->computeLineMetrics();
  const Size box = size();
  std::size_t linesBelow = 0;
  double widest = 0;
  for (const auto& line : lines) {
    if (line.baseline + line.descent > box.height + kTolerance) ++linesBelow;
    widest = std::max(widest, line.left + line.width);
  }
  char buffer[160];
  std::string reason;
  // Without the empty test, a paragraph of no lines would match as 0 == 0 and front() would read
  // an empty vector.
  if (!lines.empty() && linesBelow == lines.size()) {
    std::snprintf(buffer, sizeof buffer, "no room for a whole line (%.1f of %.1f pixels high)",
                  box.height, lines.front().height);
    reason = buffer;
  } else if (linesBelow > 0) {
    std::snprintf(buffer, sizeof buffer, "%zu of its %zu lines lie past its height of %.1f pixels",
                  linesBelow, lines.size(), box.height);
    reason = buffer;
  } else if (widest > box.width + kTolerance) {
    std::snprintf(buffer, sizeof buffer, "a line is %.1f pixels wider than its box of %.1f",
                  widest - box.width, box.width);
    reason = buffer;
  } else if (painter_.didExceedMaxLines()) {
    reason = "lines past its " + std::to_string(config_.maxLines.value_or(0)) +
             (config_.maxLines.value_or(0) == 1 ? " line" : " lines") + " are dropped";
  } else {
    return std::nullopt;
  }
  return ScreenProblem(ScreenProblemKind::cutText,
                       "A text is cut without an ellipsis: " + reason + ".",
                       "\"" + debugTextExcerpt(plainText()) + "\", " + debugWhere());
}

Size RenderParagraph::computeDryLayout(const BoxConstraints& c) const {
  TextPainter p(painter_.text());
  configurePainter(p);
  // Must stay the same rule as in layoutText, or the dry size would differ from the real one.
  bool widthMatters = config_.softWrap || config_.overflow == TextOverflow::ellipsis;
  p.layout(c.minWidth, widthMatters ? c.maxWidth : kInfinity);
  return c.constrain(p.size());
}

void RenderParagraph::paint(PaintingContext& context, Offset offset) {
  if (!painter_.paragraph()) return;
  // Draws with the context and offset it is handed, so it serves both with and without a clip. The
  // text comes first, so the inline children lie above it.
  auto body = [this](PaintingContext& ctx, Offset o) {
    painter_.paint(ctx.canvas(), o);
    if (children().empty()) return;
    auto boxes = painter_.inlinePlaceholderBoxes();
    std::size_t i = 0;
    for (RenderBox* child : children()) {
      if (i < boxes.size()) ctx.paintChild(*child, o + boxData(*child).offset);
      ++i;
    }
  };
  if (needsClip_) {
    context.pushClipRect(offset, paintBounds(), body);
  } else {
    body(context, offset);
  }
}

// Asks the children in text order at the offsets layout gave them; the first one hit ends the
// search.
bool RenderParagraph::hitTestChildren(BoxHitTestResult& result, Offset position) {
  if (children().empty()) return false;
  auto boxes = painter_.inlinePlaceholderBoxes();
  std::size_t i = 0;
  for (RenderBox* child : children()) {
    if (i >= boxes.size()) break;
    Offset o = boxData(*child).offset;
    if (result.addWithPaintOffset(
            o, position, [child](BoxHitTestResult& r, Offset p) { return child->hitTest(r, p); }))
      return true;
    ++i;
  }
  return false;
}

void RenderParagraph::handleEvent(const PointerEvent& event, const HitTestEntry&) {
  if (event.kind != PointerEventKind::down) return;
  // Only a press starts a tap: its position becomes a text position, and that gives the span under
  // it. A span without onTap ends the matter here.
  const TextSpan* span = painter_.spanAt(painter_.getPositionForOffset(event.localPosition));
  if (!span || !span->onTap) return;
  // One recognizer is made at the first press on a tappable span and reused. Its callback is
  // replaced before the pointer is added, so it belongs to the span just pressed.
  if (!spanTap_) spanTap_ = std::make_unique<TapGestureRecognizer>();
  spanTap_->onTap = span->onTap;
  spanTap_->addPointer(event);
}

void RenderParagraph::describeSemanticsConfiguration(SemanticsConfiguration& config) const {
  std::string text = plainText();
  static constexpr std::string_view kPlaceholder = "\xEF\xBF\xBC";
  // The search resumes where the erased bytes were, so two placeholders in a row both go: "a", two
  // placeholders and "b" become "ab".
  for (auto at = text.find(kPlaceholder); at != std::string::npos; at = text.find(kPlaceholder, at))
    text.erase(at, kPlaceholder.size());
  config.label = std::move(text);
}

double RenderParagraph::computeMinIntrinsicWidth(double) const {
  return painter_.minIntrinsicWidth();
}
double RenderParagraph::computeMaxIntrinsicWidth(double) const {
  return painter_.maxIntrinsicWidth();
}
// At a given width the text has just one height, so minimum and maximum are the same.
double RenderParagraph::computeMinIntrinsicHeight(double w) const {
  return computeMaxIntrinsicHeight(w);
}
double RenderParagraph::computeMaxIntrinsicHeight(double w) const {
  TextPainter p(painter_.text());
  configurePainter(p);
  p.layout(0, w);
  return p.height();
}

std::optional<double> RenderParagraph::computeDistanceToActualBaseline(TextBaseline b) const {
  return painter_.computeDistanceToActualBaseline(b);
}

}  // namespace ui
