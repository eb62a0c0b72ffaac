/*
 * Connects the grid widget to its render object and to the estimate of its scroll length. The
 * builder wraps a callback in a child delegate, while the grid delegate travels separately to
 * RenderSliverGrid, at creation and again on each update. Children are requested later, through
 * the child manager taken from the context.
 */
#include "platform/ui/scrolling/sliver_grid.hpp"

#include "platform/ui/scrolling/render_sliver_grid.hpp"

namespace ui {

std::shared_ptr<const SliverGrid> SliverGrid::builder(SliverGridDelegatePtr gridDelegate,
                                                      IndexedWidgetBuilder builder,
                                                      std::optional<int> itemCount, KeyPtr key) {
  return make<SliverGrid>(
      {.key = std::move(key),
       .delegate = std::make_shared<SliverChildBuilderDelegate>(std::move(builder), itemCount),
       .gridDelegate = std::move(gridDelegate)});
}

std::unique_ptr<RenderObject> SliverGrid::createRenderObject(BuildContext& context) const {
  return std::make_unique<RenderSliverGrid>(childManagerOf(context), gridDelegate);
}

void SliverGrid::updateRenderObject(BuildContext&, RenderObject& r) const {
  static_cast<RenderSliverGrid&>(r).setGridDelegate(gridDelegate);
}

std::optional<double> SliverGrid::estimateMaxScrollOffset(const SliverConstraints& constraints,
                                                          int firstIndex, int lastIndex,
                                                          double leading, double trailing) const {
  if (delegate) {
    // The child delegate's own estimate wins. Otherwise a known count is turned into rows by the
    // grid layout, which is exact for equal cells and needs no built children.
    if (auto d = delegate->estimateMaxScrollOffset(firstIndex, lastIndex, leading, trailing))
      return d;
    if (auto count = delegate->estimatedChildCount(); count && gridDelegate)
      return gridDelegate->layout(constraints).computeMaxScrollOffset(*count);
  }
  // With no answer here, the element goes on to its own estimate.
  return std::nullopt;
}

}  // namespace ui
