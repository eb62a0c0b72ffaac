#pragma once
// Scroll views: a Scrollable with a viewport of slivers. CustomScrollView takes the slivers;
// ListView and GridView make one lazy sliver (wrapped in padding); SingleChildScrollView shows one
// box that may be larger than the view.
#include <memory>
#include <optional>

#include "platform/ui/gestures/drag.hpp"
#include "platform/ui/rendering/render_flex.hpp"
#include "platform/ui/scrolling/render_viewport.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"
#include "platform/ui/scrolling/sliver_child_delegate.hpp"
#include "platform/ui/scrolling/sliver_grid_delegate.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

// The settings every scroll view shares.
struct ScrollViewSettings {
  Axis scrollDirection = Axis::vertical;
  std::shared_ptr<ScrollController> controller = {};
  // Use the primary scroll controller. None: yes for a vertical view without a controller of its
  // own when one is provided above.
  std::optional<bool> primary = {};
  ScrollPhysicsPtr physics = {};
  // Take only as much room along the scroll axis as the content (builds every child).
  bool shrinkWrap = false;
  std::optional<double> cacheExtent = {};
  Clip clipBehavior = Clip::hardEdge;
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;
};

// Builds the Scrollable and viewport of a scroll view around the slivers.
WidgetPtr buildScrollView(BuildContext& context, const ScrollViewSettings& settings,
                          WidgetList slivers);

struct CustomScrollViewArgs {
  KeyPtr key = {};
  Axis scrollDirection = Axis::vertical;
  std::shared_ptr<ScrollController> controller = {};
  std::optional<bool> primary = {};
  ScrollPhysicsPtr physics = {};
  bool shrinkWrap = false;
  std::optional<double> cacheExtent = {};
  Clip clipBehavior = Clip::hardEdge;
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;
  WidgetList slivers = {};
};
class CustomScrollView : public WidgetWith<StatelessWidget, CustomScrollViewArgs> {
 public:
  using WidgetWith::WidgetWith;
  WidgetPtr build(BuildContext& context) const override;
};

struct ListViewArgs {
  KeyPtr key = {};
  Axis scrollDirection = Axis::vertical;
  std::shared_ptr<ScrollController> controller = {};
  std::optional<bool> primary = {};
  ScrollPhysicsPtr physics = {};
  bool shrinkWrap = false;
  // None: the media query's padding along the scroll axis (the safe area), taken from the
  // children's media query.
  std::optional<EdgeInsets> padding = {};
  // Every child this extent along the scroll axis (cheaper layout, exact jumps).
  std::optional<double> itemExtent = {};
  std::optional<double> cacheExtent = {};
  Clip clipBehavior = Clip::hardEdge;
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;
  bool addAutomaticKeepAlives = true;
  // Each child paints into a layer of its own, kept while it scrolls.
  bool addRepaintBoundaries = true;
  WidgetList children = {};
  // Set by the builder constructors; when set, `children` is not used.
  SliverChildDelegatePtr childrenDelegate = {};
};

struct ListViewBuilderArgs {
  KeyPtr key = {};
  Axis scrollDirection = Axis::vertical;
  std::shared_ptr<ScrollController> controller = {};
  std::optional<bool> primary = {};
  ScrollPhysicsPtr physics = {};
  bool shrinkWrap = false;
  std::optional<EdgeInsets> padding = {};
  std::optional<double> itemExtent = {};
  std::optional<double> cacheExtent = {};
  Clip clipBehavior = Clip::hardEdge;
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;
  bool addAutomaticKeepAlives = true;
  // Each child paints into a layer of its own, kept while it scrolls.
  bool addRepaintBoundaries = true;
  IndexedWidgetBuilder itemBuilder = {};
  // None: the builder is asked until it answers nothing.
  std::optional<int> itemCount = {};
};

struct ListViewSeparatedArgs {
  KeyPtr key = {};
  Axis scrollDirection = Axis::vertical;
  std::shared_ptr<ScrollController> controller = {};
  std::optional<bool> primary = {};
  ScrollPhysicsPtr physics = {};
  bool shrinkWrap = false;
  std::optional<EdgeInsets> padding = {};
  std::optional<double> cacheExtent = {};
  Clip clipBehavior = Clip::hardEdge;
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;
  bool addAutomaticKeepAlives = true;
  // Each child paints into a layer of its own, kept while it scrolls.
  bool addRepaintBoundaries = true;
  IndexedWidgetBuilder itemBuilder = {};
  // Builds the separator after item i (for i below itemCount - 1).
  IndexedWidgetBuilder separatorBuilder = {};
  int itemCount = 0;
};

class ListView : public WidgetWith<StatelessWidget, ListViewArgs> {
 public:
  using WidgetWith::WidgetWith;
  static std::shared_ptr<const ListView> builder(ListViewBuilderArgs args);
  // Items with a separator between each two; no separator is ever built for an empty list.
  static std::shared_ptr<const ListView> separated(ListViewSeparatedArgs args);
  WidgetPtr build(BuildContext& context) const override;
};

struct GridViewArgs {
  KeyPtr key = {};
  Axis scrollDirection = Axis::vertical;
  std::shared_ptr<ScrollController> controller = {};
  std::optional<bool> primary = {};
  ScrollPhysicsPtr physics = {};
  bool shrinkWrap = false;
  std::optional<EdgeInsets> padding = {};
  SliverGridDelegatePtr gridDelegate = {};
  std::optional<double> cacheExtent = {};
  Clip clipBehavior = Clip::hardEdge;
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;
  bool addAutomaticKeepAlives = true;
  // Each child paints into a layer of its own, kept while it scrolls.
  bool addRepaintBoundaries = true;
  WidgetList children = {};
  SliverChildDelegatePtr childrenDelegate = {};
};

struct GridViewBuilderArgs {
  KeyPtr key = {};
  Axis scrollDirection = Axis::vertical;
  std::shared_ptr<ScrollController> controller = {};
  std::optional<bool> primary = {};
  ScrollPhysicsPtr physics = {};
  bool shrinkWrap = false;
  std::optional<EdgeInsets> padding = {};
  SliverGridDelegatePtr gridDelegate = {};
  std::optional<double> cacheExtent = {};
  Clip clipBehavior = Clip::hardEdge;
  bool addAutomaticKeepAlives = true;
  // Each child paints into a layer of its own, kept while it scrolls.
  bool addRepaintBoundaries = true;
  IndexedWidgetBuilder itemBuilder = {};
  std::optional<int> itemCount = {};
};

struct GridViewCountArgs {
  KeyPtr key = {};
  Axis scrollDirection = Axis::vertical;
  std::shared_ptr<ScrollController> controller = {};
  std::optional<bool> primary = {};
  ScrollPhysicsPtr physics = {};
  bool shrinkWrap = false;
  std::optional<EdgeInsets> padding = {};
  int crossAxisCount = 1;
  double mainAxisSpacing = 0;
  double crossAxisSpacing = 0;
  double childAspectRatio = 1.0;
  WidgetList children = {};
};

class GridView : public WidgetWith<StatelessWidget, GridViewArgs> {
 public:
  using WidgetWith::WidgetWith;
  static std::shared_ptr<const GridView> builder(GridViewBuilderArgs args);
  static std::shared_ptr<const GridView> count(GridViewCountArgs args);
  WidgetPtr build(BuildContext& context) const override;
};

struct SingleChildScrollViewArgs {
  KeyPtr key = {};
  Axis scrollDirection = Axis::vertical;
  std::optional<EdgeInsets> padding = {};
  std::optional<bool> primary = {};
  ScrollPhysicsPtr physics = {};
  std::shared_ptr<ScrollController> controller = {};
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;
  Clip clipBehavior = Clip::hardEdge;
  WidgetPtr child = {};
};
class SingleChildScrollView : public WidgetWith<StatelessWidget, SingleChildScrollViewArgs> {
 public:
  using WidgetWith::WidgetWith;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace ui
