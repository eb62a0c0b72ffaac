/*
 * Lays out overlapping children through the toolkit's stack, then measures how far they reach past
 * it. Layout stores the excess on both axes, and the overflow report reads that stored value, so
 * the report describes the latest layout.
 */
#include "platform/viewkit/view_zstack_layout.hpp"

#include <algorithm>

#include "platform/viewkit/view_overflow.hpp"

namespace viewkit {

void RenderViewZStack::performLayout() {
  RenderStack::performLayout();
  ui::Size largest{};
  // Width and height are maximised separately: children of 100x20 and 30x80 give 100x80, a size
  // neither child has.
  for (const ui::RenderBox* child : children()) {
    largest = {std::max(largest.width, child->size().width),
               std::max(largest.height, child->size().height)};
  }
  excess_ = {lengthPast(largest.width, size().width), lengthPast(largest.height, size().height)};
  debugNoteLayoutProblem(excess_.width > 0 || excess_.height > 0);
}

std::optional<ui::ScreenProblem> RenderViewZStack::debugLayoutProblem() const {
  if (!(excess_.width > 0 || excess_.height > 0)) return std::nullopt;
  return ui::ScreenProblem(ui::ScreenProblemKind::overflow,
                           overflowDescription("ZStack", excess_.width, "horizontal axis",
                                               excess_.height, "vertical axis"),
                           debugWhere());
}

std::unique_ptr<ui::RenderObject> ViewZStack::createRenderObject(ui::BuildContext&) const {
  return std::make_unique<RenderViewZStack>(alignment);
}

void ViewZStack::updateRenderObject(ui::BuildContext&, ui::RenderObject& r) const {
  static_cast<RenderViewZStack&>(r).setAlignment(alignment);
}

}  // namespace viewkit
