#pragma once
// The three parts of a toolbar on one line: a leading part at the start, a trailing part at the
// end and a middle part (a title) between them, which never runs under either. Room kept free at
// either end (the controls of a host over the bar) gives way before the leading and trailing
// parts do, and the leading part before the trailing one: what the bar is too narrow for comes
// off the room first, then off the end.
#include "platform/ui/rendering/render_box.hpp"

namespace ui {

struct NavigationToolbarLayout {
  bool hasLeading = false;
  bool hasMiddle = false;
  bool hasTrailing = false;
  // Centred in the bar while that keeps it clear of the other parts; else at the start.
  bool centerMiddle = true;
  // Kept between the middle part and each of the others.
  double middleSpacing = 16;
  // Room kept free before the leading part and after the trailing one.
  double leadingInset = 0;
  double trailingInset = 0;
  bool operator==(const NavigationToolbarLayout&) const = default;
};

// Children in order: the leading part, the middle part, the trailing part, each only when the
// layout says it is there. Takes the biggest size its constraints allow.
class RenderNavigationToolbar final : public ContainerRenderBox {
 public:
  explicit RenderNavigationToolbar(NavigationToolbarLayout layout) : layout_(layout) {}
  void set(const NavigationToolbarLayout& layout);
  const NavigationToolbarLayout& toolbarLayout() const { return layout_; }
  // The middle part had no room at the last layout: it is neither painted nor hit.
  bool middleHidden() const { return middleHidden_; }
  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;
  Size computeDryLayout(const BoxConstraints& constraints) const override;

 private:
  RenderBox* hiddenMiddle() const;

  NavigationToolbarLayout layout_;
  // The middle part had no room at the last layout.
  bool middleHidden_ = false;
};

}  // namespace ui
