#pragma once
// Lazy lists as slivers: SliverList (children of any extent), SliverFixedExtentList (one
// extent) and SliverFillViewport (each child as large as the viewport, for pages).
#include <optional>

#include "platform/ui/scrolling/sliver_multi_box_adaptor.hpp"

namespace ui {

struct SliverListArgs {
  KeyPtr key = {};
  SliverChildDelegatePtr delegate = {};
};
class SliverList : public WidgetWith<SliverMultiBoxAdaptorWidget, SliverListArgs> {
 public:
  using WidgetWith::WidgetWith;
  // A list built by `builder` for each index below `itemCount` (none: until it answers nothing).
  static std::shared_ptr<const SliverList> builder(IndexedWidgetBuilder builder,
                                                   std::optional<int> itemCount,
                                                   KeyPtr key = nullptr);
  static std::shared_ptr<const SliverList> list(WidgetList children, KeyPtr key = nullptr);
  const SliverChildDelegatePtr& childDelegate() const override { return delegate; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
};

struct SliverFixedExtentListArgs {
  KeyPtr key = {};
  SliverChildDelegatePtr delegate = {};
  double itemExtent = 0;
};
class SliverFixedExtentList
    : public WidgetWith<SliverMultiBoxAdaptorWidget, SliverFixedExtentListArgs> {
 public:
  using WidgetWith::WidgetWith;
  const SliverChildDelegatePtr& childDelegate() const override { return delegate; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext&, RenderObject& renderObject) const override;
};

struct SliverFillViewportArgs {
  KeyPtr key = {};
  SliverChildDelegatePtr delegate = {};
  double viewportFraction = 1.0;
};
class SliverFillViewport : public WidgetWith<SliverMultiBoxAdaptorWidget, SliverFillViewportArgs> {
 public:
  using WidgetWith::WidgetWith;
  const SliverChildDelegatePtr& childDelegate() const override { return delegate; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext&, RenderObject& renderObject) const override;
};

}  // namespace ui
