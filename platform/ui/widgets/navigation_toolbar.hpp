#pragma once
// A toolbar's line: a leading widget, a middle one (the title) and a trailing one; the middle
// keeps clear of the others, centred when it can be (see RenderNavigationToolbar).
#include "platform/ui/rendering/render_navigation_toolbar.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

struct NavigationToolbarArgs {
  KeyPtr key = {};
  WidgetPtr leading = {};
  WidgetPtr middle = {};
  WidgetPtr trailing = {};
  bool centerMiddle = true;
  double middleSpacing = 16;
  // Room kept free before the leading widget and after the trailing one; it gives way first.
  double leadingInset = 0;
  double trailingInset = 0;
};

class NavigationToolbar : public WidgetWith<MultiChildRenderObjectWidget, NavigationToolbarArgs> {
 public:
  explicit NavigationToolbar(NavigationToolbarArgs args);
  const WidgetList& childWidgets() const override { return children_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;

 private:
  NavigationToolbarLayout layout() const;
  WidgetList children_;
};

}  // namespace ui
