/*
 * Sizes a view by its child on the fixed axes and works out how far that passes the offer. Layout
 * and the later debug report both go through excess(), which reads the current size and
 * constraints, so no overflow is stored. The fixed axes are read only during layout and in
 * excess(), so changing them asks for a new layout.
 */
#include "platform/viewkit/view_fixed_size.hpp"

#include "platform/viewkit/view_overflow.hpp"

namespace viewkit {

void RenderViewFixedSize::set(bool horizontal, bool vertical) {
  horizontal_ = horizontal;
  vertical_ = vertical;
  markNeedsLayout();
}

void RenderViewFixedSize::performLayout() {
  const ui::BoxConstraints& c = constraints();
  if (!child()) {
    setSize(c.smallest());
    return;
  }
  child()->layout(
      ui::BoxConstraints(horizontal_ ? 0 : c.minWidth, horizontal_ ? ui::kInfinity : c.maxWidth,
                         vertical_ ? 0 : c.minHeight, vertical_ ? ui::kInfinity : c.maxHeight),
      true);
  const ui::Size childSize = child()->size();
  const ui::Size bounded = c.constrain(childSize);
  // A fixed axis keeps the child's raw length: a child 120 wide offered 100 stays 120, for an
  // excess of 20. It can also end below the minimum constraint, as the child is laid out with a
  // minimum of 0 there.
  setSize({horizontal_ ? childSize.width : bounded.width,
           vertical_ ? childSize.height : bounded.height});
  setChildOffset({});
  // Must follow setSize, since excess() reads size().
  const ui::Size over = excess();
  debugNoteLayoutProblem(over.width > 0 || over.height > 0);
}

ui::Size RenderViewFixedSize::excess() const {
  const ui::BoxConstraints& c = constraints();
  return {horizontal_ ? lengthPast(size().width, c.maxWidth) : 0.0,
          vertical_ ? lengthPast(size().height, c.maxHeight) : 0.0};
}

std::optional<ui::ScreenProblem> RenderViewFixedSize::debugLayoutProblem() const {
  const ui::Size over = excess();
  if (!(over.width > 0 || over.height > 0) || stackReportsOverflowOf(*this)) return std::nullopt;
  return squeezedViewProblem(size(), constraints().biggest(), over, debugWhere());
}

std::unique_ptr<ui::RenderObject> ViewFixedSize::createRenderObject(ui::BuildContext&) const {
  return std::make_unique<RenderViewFixedSize>(horizontal, vertical);
}

void ViewFixedSize::updateRenderObject(ui::BuildContext&, ui::RenderObject& r) const {
  static_cast<RenderViewFixedSize&>(r).set(horizontal, vertical);
}

}  // namespace viewkit
