#pragma once
// The frame modifier's layout. A fixed side is exactly that long and offers its length to the
// child. A side with bounds offers the proposal clamped to them, and takes
//   max(min ?? child, min(max ?? child, proposal))
// so `maxWidth = infinity` fills the proposal and `minWidth` never lets it be narrower. Without
// a proposal in a direction the ideal length (else the child's) stands in for it. The child is
// placed by the alignment. A fixed side keeps its length even where less is offered: a squeezed
// view to the screen checks, or the overflow of the stack that holds it. So does a least
// length, which a stack therefore keeps in reserve for the view.
#include "platform/ui/rendering/render_shifted_box.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"
#include "platform/viewkit/view.hpp"

namespace viewkit {

class RenderViewFrame : public ui::RenderShiftedBox {
 public:
  explicit RenderViewFrame(FrameOptions options) : options_(options) {}
  void setOptions(const FrameOptions& options);
  void performLayout() override;
  std::optional<ui::ScreenProblem> debugLayoutProblem() const override;

 private:
  FrameOptions options_;
  // How far the fixed sides pass what was offered.
  ui::Size excess_{};
};

struct ViewFrameArgs {
  ui::KeyPtr key = {};
  FrameOptions options = {};
  ui::WidgetPtr child = {};
};
class ViewFrame : public ui::SingleChildWidgetWith<ViewFrameArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject&) const override;
};

}  // namespace viewkit
