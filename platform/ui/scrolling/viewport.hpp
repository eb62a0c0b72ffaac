#pragma once
// The widget of a scrolling view's visible window onto its slivers.
#include "platform/ui/scrolling/render_viewport.hpp"
#include "platform/ui/scrolling/scroll_notification.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

struct ViewportArgs {
  KeyPtr key = {};
  AxisDirection axisDirection = AxisDirection::down;
  // The position shown; it must outlive the viewport's use of it (the Scrollable owns it).
  ScrollPosition* offset = nullptr;
  double cacheExtent = RenderViewport::kDefaultCacheExtent;
  Clip clipBehavior = Clip::hardEdge;
  bool shrinkWrap = false;
  WidgetList slivers = {};
};
class Viewport : public WidgetWith<MultiChildRenderObjectWidget, ViewportArgs>,
                 public ViewportNotificationBoundary {
 public:
  using WidgetWith::WidgetWith;
  const WidgetList& childWidgets() const override { return slivers; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

}  // namespace ui
