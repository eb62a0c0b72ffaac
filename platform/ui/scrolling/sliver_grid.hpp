/*
 * Declares the grid widget and its arguments, which keep what the children are (delegate) apart
 * from where they go (gridDelegate). The inherited element reads the first through childDelegate()
 * and asks estimateMaxScrollOffset() for the length; the render object methods pass on the second.
 */
#pragma once
// A lazy grid as a sliver.
#include "platform/ui/scrolling/sliver_grid_delegate.hpp"
#include "platform/ui/scrolling/sliver_multi_box_adaptor.hpp"

namespace ui {

struct SliverGridArgs {
  KeyPtr key = {};
  SliverChildDelegatePtr delegate = {};
  SliverGridDelegatePtr gridDelegate = {};
};
class SliverGrid : public WidgetWith<SliverMultiBoxAdaptorWidget, SliverGridArgs> {
 public:
  using WidgetWith::WidgetWith;
  static std::shared_ptr<const SliverGrid> builder(SliverGridDelegatePtr gridDelegate,
                                                   IndexedWidgetBuilder builder,
                                                   std::optional<int> itemCount,
                                                   KeyPtr key = nullptr);
  // Returns a reference into this widget, so a caller that needs the delegate after the widget is
  // replaced must copy the pointer.
  const SliverChildDelegatePtr& childDelegate() const override { return delegate; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext&, RenderObject& renderObject) const override;
  std::optional<double> estimateMaxScrollOffset(const SliverConstraints& constraints,
                                                int firstIndex, int lastIndex, double leading,
                                                double trailing) const override;
};

}  // namespace ui
