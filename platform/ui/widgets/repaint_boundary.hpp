#pragma once
// Gives its child a layer of its own (see RenderRepaintBoundary): for a subtree that repaints
// often (an animation) or rarely (a row of a list that scrolls).
#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

struct RepaintBoundaryArgs {
  KeyPtr key = {};
  WidgetPtr child = {};
};
class RepaintBoundary : public SingleChildWidgetWith<RepaintBoundaryArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
};

}  // namespace ui
