#pragma once
// The fixedSize modifier's layout: along a fixed axis the child is offered as much as it likes
// and the view takes the child's length there, even where less was offered (it then overflows,
// as views do), so stacks never squeeze it. The other axis keeps the proposal. Offered less
// than its size on a fixed axis, it is a squeezed view to the screen checks, or the overflow of
// the stack that holds it (judged on the final layout only: stacks measure their children with
// trial offers first).
#include "platform/ui/rendering/render_shifted_box.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace viewkit {

class RenderViewFixedSize : public ui::RenderShiftedBox {
 public:
  RenderViewFixedSize(bool horizontal, bool vertical)
      : horizontal_(horizontal), vertical_(vertical) {}
  void set(bool horizontal, bool vertical);
  void performLayout() override;
  std::optional<ui::ScreenProblem> debugLayoutProblem() const override;

 private:
  // How much the size passes the offer on the fixed axes.
  ui::Size excess() const;
  bool horizontal_;
  bool vertical_;
};

struct ViewFixedSizeArgs {
  ui::KeyPtr key = {};
  bool horizontal = true;
  bool vertical = true;
  ui::WidgetPtr child = {};
};
class ViewFixedSize : public ui::SingleChildWidgetWith<ViewFixedSizeArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject&) const override;
};

}  // namespace viewkit
