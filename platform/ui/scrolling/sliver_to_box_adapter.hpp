#pragma once
// Simple slivers around one widget: a box that scrolls with the rest, a filler for the
// remaining room, and padding around another sliver.
#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

struct SliverToBoxAdapterArgs {
  KeyPtr key = {};
  WidgetPtr child = {};
};
class SliverToBoxAdapter : public SingleChildWidgetWith<SliverToBoxAdapterArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  explicit SliverToBoxAdapter(WidgetPtr child)
      : SingleChildWidgetWith(SliverToBoxAdapterArgs{.child = std::move(child)}) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
};

struct SliverFillRemainingArgs {
  KeyPtr key = {};
  // true: the child scrolls by itself and gets exactly the remaining room; false: the child is
  // given at least the remaining room and its own natural extent.
  bool hasScrollBody = true;
  WidgetPtr child = {};
};
class SliverFillRemaining : public SingleChildWidgetWith<SliverFillRemainingArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct SliverPaddingArgs {
  KeyPtr key = {};
  EdgeInsets padding = {};
  // A sliver.
  WidgetPtr sliver = {};
};
class SliverPadding : public WidgetWith<SingleChildRenderObjectWidget, SliverPaddingArgs> {
 public:
  using WidgetWith::WidgetWith;
  const WidgetPtr& childWidget() const override { return sliver; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

}  // namespace ui
