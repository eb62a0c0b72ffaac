#pragma once

#include <functional>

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
};

}  // namespace app
