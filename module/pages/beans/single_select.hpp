#pragma once

#include <functional>
#include <optional>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

struct SingleSelectArgs {
  ui::KeyPtr key = {};
  // The cell's picture.
  ui::WidgetPtr child = {};
  // Whether the cell's entry is the page's current selection.
  bool selected = false;
  std::function<void()> onTap = {};
};

// A 60 × 60 rounded cell of the gift chooser's horizontal lists, framed while it is the
// selection.
class SingleSelect : public ui::WidgetWith<ui::StatelessWidget, SingleSelectArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // The colour of a cell's count or price: `overlay70`, or a readable one where the cell over
  // the sheet's gift colour (`backdrop`, opaque) leaves it too faint.
  static ui::Color captionColor(std::optional<ui::Color> backdrop);
};

}  // namespace app
