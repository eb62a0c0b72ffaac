#pragma once
// A tab controller shared by the tab bar and tab view below it, made and disposed by this widget.
#include <memory>
#include <optional>

#include "platform/ui/tabs/tab_controller.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

struct DefaultTabControllerArgs {
  KeyPtr key = {};
  int length = 0;
  int initialIndex = 0;
  std::optional<runtime::Duration> animationDuration = {};
  WidgetPtr child = {};
};
class DefaultTabController : public WidgetWith<StatefulWidget, DefaultTabControllerArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
  // The controller of the nearest DefaultTabController (the context depends on it), or nothing.
  static std::shared_ptr<TabController> maybeOf(BuildContext& context);
  // The same; a StateError when there is none.
  static std::shared_ptr<TabController> of(BuildContext& context);
};

}  // namespace ui
