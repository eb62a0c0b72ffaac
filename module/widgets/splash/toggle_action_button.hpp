#pragma once

#include <functional>
#include <string>

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

enum class ToggleState { off, on };

// "ToggleState.on".
std::string toString(ToggleState state);

struct ToggleActionButtonArgs {
  ui::KeyPtr key = {};
  ToggleState state = ToggleState::off;
  std::string onTitle = "取消";
  std::string offTitle = {};
  std::function<void()> onPressed = {};
};

// A navigation-bar action that shows one of two titles ("清除" / "取消" edit toggles); the page
// flips its own state in onPressed.
class ToggleActionButton : public ui::WidgetWith<ui::StatelessWidget, ToggleActionButtonArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace app
