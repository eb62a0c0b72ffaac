#pragma once
// A row of tabs with an indicator under (or around) the selected one, driven by a tab
// controller: a tap selects a tab with an animation; the indicator and the label styles follow
// the controller's animation, also while the tab view is dragged. A scrollable bar lays its
// tabs out at their natural widths and scrolls the selected one into view.
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/gestures/drag.hpp"
#include "platform/ui/scrolling/scroll_physics.hpp"
#include "platform/ui/tabs/decoration.hpp"
#include "platform/ui/tabs/tab_controller.hpp"
#include "platform/ui/text/text_style.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

// Whether the indicator spans the whole tab (label padding included) or only its label.
enum class TabBarIndicatorSize { tab, label };
// Where the tabs of a bar sit: start (scrollable bars: from the leading edge), fill (fixed bars:
// sharing the width), center.
enum class TabAlignment { start, fill, center };

struct TabBarArgs {
  KeyPtr key = {};
  WidgetList tabs = {};
  // None: the DefaultTabController above.
  std::shared_ptr<TabController> controller = {};
  bool isScrollable = false;
  // Around the whole row of tabs.
  EdgeInsets padding = {};
  Color indicatorColor = Color(0xFF2196F3);
  // Room kept under the tabs for the indicator.
  double indicatorWeight = 2.0;
  EdgeInsets indicatorPadding = {};
  // None: an underline of indicatorColor, indicatorWeight thick.
  DecorationPtr indicator = {};
  TabBarIndicatorSize indicatorSize = TabBarIndicatorSize::tab;
  // A line under the whole bar; none when its height is 0.
  Color dividerColor = Color(0x1F000000);
  double dividerHeight = 0.0;
  std::optional<Color> labelColor = {};
  std::optional<Color> unselectedLabelColor = {};
  std::optional<TextStyle> labelStyle = {};
  std::optional<TextStyle> unselectedLabelStyle = {};
  // Around each tab's label (default 16 left and right).
  std::optional<EdgeInsets> labelPadding = {};
  std::function<void(int)> onTap = {};
  std::optional<TabAlignment> tabAlignment = {};
  ScrollPhysicsPtr physics = {};
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;
};

class TabBar : public WidgetWith<StatefulWidget, TabBarArgs> {
 public:
  using WidgetWith::WidgetWith;
  static constexpr EdgeInsets kDefaultLabelPadding = EdgeInsets::symmetric(16, 0);
  // The height the bar asks for: the tallest tab plus the indicator's room.
  double preferredHeight() const;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
