#pragma once
// The layout of a ZStack: the toolkit's stack, loose, unclipped. Children larger than what the
// stack was offered overflow it (judged on the final layout, as other stacks are).
#include "platform/ui/rendering/render_stack.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace viewkit {

class RenderViewZStack : public ui::RenderStack {
 public:
  explicit RenderViewZStack(ui::Alignment alignment)
      : RenderStack(alignment, ui::StackFit::loose, ui::Clip::none) {}
  void setAlignment(ui::Alignment alignment) {
    set(alignment, ui::StackFit::loose, ui::Clip::none);
  }
  void performLayout() override;
  std::optional<ui::ScreenProblem> debugLayoutProblem() const override;

 private:
  // How far the largest child passes the stack on each axis.
  ui::Size excess_{};
};

struct ViewZStackArgs {
  ui::KeyPtr key = {};
  ui::Alignment alignment = ui::Alignment::center();
  ui::WidgetList children = {};
};
class ViewZStack : public ui::MultiChildWidgetWith<ViewZStackArgs> {
 public:
  using MultiChildWidgetWith::MultiChildWidgetWith;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject&) const override;
};

}  // namespace viewkit
