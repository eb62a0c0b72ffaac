#include "platform/ui/rendering/render_error_box.hpp"

#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/text/text_painter.hpp"

namespace ui {

Size RenderErrorBox::computeDryLayout(const BoxConstraints& c) const {
  // The room it is given where that is bounded (the item's size); along an unbounded axis (a
  // list's) as little as allowed, so one failed item cannot push the rest away.
  return c.constrain({c.hasBoundedWidth() ? c.maxWidth : c.minWidth,
                      c.hasBoundedHeight() ? c.maxHeight : c.minHeight});
}

void RenderErrorBox::performLayout() {
  setSize(computeDryLayout(constraints()));
  debugNoteLayoutProblem(true);
}

std::optional<ScreenProblem> RenderErrorBox::debugLayoutProblem() const {
  return ScreenProblem(ScreenProblemKind::errorBox,
                       "A widget failed to build and shows the error box: \"" +
                           debugTextExcerpt(message_, 160) + "\"",
                       debugWhere());
}

void RenderErrorBox::paint(PaintingContext& context, Offset offset) {
  // The red box with the error's text is for developers (the screen checks are on); users see
  // the empty box. The error itself is reported either way.
  if (!debugChecksEnabled()) return;
  Paint p;
  p.color = Color(0xF0900000);
  context.canvas().drawRect(Rect::fromOffsetSize(offset, size()), p);
  TextPainter painter(
      std::make_shared<TextSpan>(message_, TextStyle{.color = Color(0xFFFFFF66), .fontSize = 14}));
  painter.layout(0, size().width);
  painter.paint(context.canvas(), offset);
}

}  // namespace ui
