#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

struct ClickActionWidgetArgs {
  ui::KeyPtr key = {};
  std::int64_t price = 0;
  std::string label = {};
  bool enabled = true;
  // The beans icon and the price before the label.
  bool showPrice = false;
  std::function<void()> onTap = {};
};

// The send button of the gift chooser; faded and inert while disabled.
class ClickActionWidget : public ui::WidgetWith<ui::StatelessWidget, ClickActionWidgetArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace app
