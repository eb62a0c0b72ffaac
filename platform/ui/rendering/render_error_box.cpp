#include "platform/ui/rendering/render_error_box.hpp"

#include "platform/ui/text/text_painter.hpp"

namespace ui {

namespace {
constexpr double kMaxSize = 100000;
}

Size RenderErrorBox::computeDryLayout(const BoxConstraints& c) const {
  return c.constrain({kMaxSize, kMaxSize});
}

void RenderErrorBox::performLayout() { setSize(computeDryLayout(constraints())); }

void RenderErrorBox::paint(PaintingContext& context, Offset offset) {
  Paint p;
  p.color = Color(0xF0900000);
  context.canvas().drawRect(Rect::fromOffsetSize(offset, size()), p);
  TextPainter painter(
      std::make_shared<TextSpan>(message_, TextStyle{.color = Color(0xFFFFFF66), .fontSize = 14}));
  painter.layout(0, size().width);
  painter.paint(context.canvas(), offset);
}

}  // namespace ui
