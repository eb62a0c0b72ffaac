#pragma once

#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

struct NavBarScopeArgs {
  ui::KeyPtr key = {};
  ui::WidgetPtr child = {};
};

// Wraps a page: once the host reports top-bar insets, the page's top safe area is the host's
// `top`, so the page and its bar leave exactly that room.
class NavBarScope : public ui::WidgetWith<ui::StatefulWidget, NavBarScopeArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace app
