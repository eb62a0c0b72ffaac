#pragma once
// One page per tab, side by side: the selected tab's page is shown, a swipe moves to the next
// page and selects its tab, a tab tapped in the bar slides its page in. Pages whose states ask to
// be kept alive (AutomaticKeepAliveClientMixin) keep their state, lists and scroll offsets while
// other tabs are shown.
#include <memory>

#include "platform/ui/gestures/drag.hpp"
#include "platform/ui/scrolling/scroll_physics.hpp"
#include "platform/ui/tabs/tab_controller.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

struct TabBarViewArgs {
  KeyPtr key = {};
  WidgetList children = {};
  // None: the DefaultTabController above.
  std::shared_ptr<TabController> controller = {};
  // Applied under page snapping; none: clamping ends.
  ScrollPhysicsPtr physics = {};
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;
};

class TabBarView : public WidgetWith<StatefulWidget, TabBarViewArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
