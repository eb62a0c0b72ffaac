/*
 * Turns the arguments of list, grid, custom and single-child scroll views into a Scrollable whose
 * callback builds a viewport around the scroll position it is handed. The factories only repackage
 * their arguments into the view's own; the delegate, padding and controller are settled later, in
 * build, where a BuildContext is at hand. List and grid make one sliver from a delegate, pad it
 * and pass it to the shared builder, which the custom view calls with its slivers unchanged. The
 * single-child view assembles its Scrollable itself, because its viewport takes a box instead of
 * slivers.
 */
#include "platform/ui/scrolling/scroll_view.hpp"

#include "platform/ui/scrolling/primary_scroll_controller.hpp"
#include "platform/ui/scrolling/render_single_child_viewport.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/scrolling/sliver_grid.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/scrolling/sliver_to_box_adapter.hpp"
#include "platform/ui/scrolling/viewport.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/media_query.hpp"

namespace ui {

namespace {

// primary stays with the controller because the caller must act on it again after building the
// Scrollable, to hide the primary controller from the views inside.
struct ControllerChoice {
  std::shared_ptr<ScrollController> controller;
  bool primary = false;
};

// An explicit primary wins over everything: true takes the inherited controller even if the view
// has its own, false keeps the view's own, which may be null. Left unset, a view with its own
// controller never inherits, and one without asks shouldInherit for this axis.
ControllerChoice chooseController(BuildContext& context, Axis axis,
                                  const std::shared_ptr<ScrollController>& own,
                                  std::optional<bool> primary) {
  // value_or evaluates its argument first, so without an own controller shouldInherit runs even
  // when primary is set.
  bool usePrimary = primary.value_or(!own && PrimaryScrollController::shouldInherit(context, axis));
  if (!usePrimary) return {own, false};
  return {PrimaryScrollController::maybeOf(context), true};
}

// The safe-area padding along the scroll axis, which a list without padding of its own takes
// over from its media query (so its children do not avoid it again).
struct PaddingChoice {
  EdgeInsets padding;
  // Set only when the padding came from the media query, which tells padSliver to remove it for
  // the children. Not owned, so use it at once and don't store it.
  const MediaQueryData* mediaQuery = nullptr;
};

// With media padding left 10, top 20, right 0, bottom 30, a vertical list takes top 20 and bottom
// 30, and a horizontal one takes left 10 and right 0. The cross-axis part is left for the children
// to handle.
PaddingChoice choosePadding(BuildContext& context, Axis axis,
                            const std::optional<EdgeInsets>& padding) {
  // Zero padding given explicitly still counts as given: it turns the safe-area padding off and
  // leaves the children's media query as it is.
  if (padding) return {*padding, nullptr};
  const MediaQueryData* mq = MediaQuery::maybeOf(context);
  if (!mq) return {{}, nullptr};
  EdgeInsets p = axis == Axis::vertical ? EdgeInsets{0, mq->padding.top, 0, mq->padding.bottom}
                                        : EdgeInsets{mq->padding.left, 0, mq->padding.right, 0};
  return {p, mq};
}

WidgetPtr padSliver(BuildContext& context, Axis axis, const std::optional<EdgeInsets>& padding,
                    WidgetPtr sliver) {
  PaddingChoice choice = choosePadding(context, axis, padding);
  if (choice.mediaQuery) {
    // A copy, since the query's data is const; only its padding changes for the children. The axis
    // test mirrors the one in choosePadding, and the two must agree, or an inset would be applied
    // twice or lost.
    MediaQueryData inner = *choice.mediaQuery;
    inner.padding = axis == Axis::vertical
                        ? EdgeInsets{inner.padding.left, 0, inner.padding.right, 0}
                        : EdgeInsets{0, inner.padding.top, 0, inner.padding.bottom};
    sliver = make<MediaQuery>({.data = inner, .child = std::move(sliver)});
  }
  // Compared after the media query step, so a zero inset saves the padding sliver but keeps the
  // MediaQuery wrapper.
  if (choice.padding == EdgeInsets{}) return sliver;
  return make<SliverPadding>({.padding = choice.padding, .sliver = std::move(sliver)});
}

struct SingleChildViewportArgs {
  KeyPtr key = {};
  AxisDirection axisDirection = AxisDirection::down;
  // Not owned: the position that the Scrollable passes to its viewport builder.
  ScrollPosition* offset = nullptr;
  Clip clipBehavior = Clip::hardEdge;
  WidgetPtr child = {};
};
class SingleChildViewport : public SingleChildWidgetWith<SingleChildViewportArgs>,
                            public ViewportNotificationBoundary {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    return std::make_unique<RenderSingleChildViewport>(axisDirection, offset, clipBehavior);
  }
  // Passes on every setting that createRenderObject used, including the offset, since a rebuild
  // may bring a different ScrollPosition. The cast relies on createRenderObject being what made
  // the object.
  void updateRenderObject(BuildContext&, RenderObject& r) const override {
    auto& v = static_cast<RenderSingleChildViewport&>(r);
    v.setAxisDirection(axisDirection);
    v.setOffset(offset);
    v.setClipBehavior(clipBehavior);
  }
};

// The settings of a scroll view's own arguments that the scrollable and viewport take.
template <class ViewArgs>
ScrollViewSettings settingsOf(const ViewArgs& a) {
  // Filled by position, so the order must match the fields of ScrollViewSettings.
  return {a.scrollDirection, a.controller,  a.primary,      a.physics,
          a.shrinkWrap,      a.cacheExtent, a.clipBehavior, a.dragStartBehavior};
}

// A view's arguments from a factory's: every setting the factory has is passed on (the others
// keep the view's default), and the children come from `delegate`.
template <class ViewArgs, class FactoryArgs>
ViewArgs viewArgsOf(const FactoryArgs& a, SliverChildDelegatePtr delegate) {
  // Fields are copied by name, so a setting newly added to a factory is dropped silently until it
  // gets a line here. The requires tests are settled at compile time: a grid made by count has no
  // cacheExtent, for example, and keeps the view's default.
  ViewArgs v;
  v.key = a.key;
  v.scrollDirection = a.scrollDirection;
  v.controller = a.controller;
  v.primary = a.primary;
  v.physics = a.physics;
  v.shrinkWrap = a.shrinkWrap;
  v.padding = a.padding;
  if constexpr (requires { a.cacheExtent; }) v.cacheExtent = a.cacheExtent;
  if constexpr (requires { a.clipBehavior; }) v.clipBehavior = a.clipBehavior;
  if constexpr (requires { a.dragStartBehavior; }) v.dragStartBehavior = a.dragStartBehavior;
  if constexpr (requires { a.addAutomaticKeepAlives; }) {
    v.addAutomaticKeepAlives = a.addAutomaticKeepAlives;
  }
  if constexpr (requires { a.addRepaintBoundaries; }) {
    v.addRepaintBoundaries = a.addRepaintBoundaries;
  }
  if constexpr (requires { a.itemExtent; }) v.itemExtent = a.itemExtent;
  // A null delegate makes build fall back to the view's children, as GridView::count needs.
  v.childrenDelegate = std::move(delegate);
  return v;
}

// The children of a builder factory.
template <class FactoryArgs>
SliverChildDelegatePtr builderDelegate(const FactoryArgs& a) {
  return std::make_shared<SliverChildBuilderDelegate>(SliverChildBuilderDelegate::Args{
      a.itemBuilder, a.itemCount, a.addAutomaticKeepAlives, {}, a.addRepaintBoundaries});
}

// The view's delegate, else its children as a list.
SliverChildDelegatePtr delegateOf(const SliverChildDelegatePtr& delegate,
                                  const WidgetList& children, bool addAutomaticKeepAlives,
                                  bool addRepaintBoundaries) {
  if (delegate) return delegate;
  return std::make_shared<SliverChildListDelegate>(
      SliverChildListDelegate::Args{children, addAutomaticKeepAlives, addRepaintBoundaries});
}

}  // namespace

WidgetPtr buildScrollView(BuildContext& context, const ScrollViewSettings& settings,
                          WidgetList slivers) {
  ControllerChoice choice =
      chooseController(context, settings.scrollDirection, settings.controller, settings.primary);
  AxisDirection direction = axisDirectionOf(settings.scrollDirection);
  double cacheExtent = settings.cacheExtent.value_or(RenderViewport::kDefaultCacheExtent);
  Clip clip = settings.clipBehavior;
  bool shrinkWrap = settings.shrinkWrap;
  // Shared so that copies of the callback share one list. The callback reads it without moving
  // from it, so it can build the viewport more than once. Everything else is captured by value
  // because the callback outlives this call and its settings reference.
  auto sliverList = std::make_shared<WidgetList>(std::move(slivers));
  WidgetPtr scrollable = make<Scrollable>(
      {.axisDirection = direction,
       .controller = choice.controller,
       .physics = settings.physics,
       .viewportBuilder = [direction, cacheExtent, clip, shrinkWrap, sliverList](
                              BuildContext&, ScrollPosition& position) -> WidgetPtr {
         return make<Viewport>({.axisDirection = direction,
                                .offset = &position,
                                .cacheExtent = cacheExtent,
                                .clipBehavior = clip,
                                .shrinkWrap = shrinkWrap,
                                .slivers = *sliverList});
       },
       .dragStartBehavior = settings.dragStartBehavior});
  // A view that took the primary controller hides it from views inside it.
  if (choice.primary) return PrimaryScrollController::none(std::move(scrollable));
  return scrollable;
}

// The slivers go in as given: no media query padding is added here, unlike in the list and grid
// views.
WidgetPtr CustomScrollView::build(BuildContext& context) const {
  return buildScrollView(context, settingsOf(*this), slivers);
}

std::shared_ptr<const ListView> ListView::builder(ListViewBuilderArgs a) {
  return make<ListView>(viewArgsOf<ListViewArgs>(a, builderDelegate(a)));
}

std::shared_ptr<const ListView> ListView::separated(ListViewSeparatedArgs a) {
  // A negative count is treated as an empty list.
  int itemCount = std::max(0, a.itemCount);
  // Items at even indexes, separators at odd ones: 2n - 1 children, none for an empty list.
  int childCount = itemCount == 0 ? 0 : itemCount * 2 - 1;
  // Copied out so that the closure holds just the two builders and not a reference to the
  // argument, which ends with this call.
  IndexedWidgetBuilder item = a.itemBuilder;
  IndexedWidgetBuilder separator = a.separatorBuilder;
  auto delegate = std::make_shared<SliverChildBuilderDelegate>(SliverChildBuilderDelegate::Args{
      [item, separator](BuildContext& context, int index) -> WidgetPtr {
        // With 3 items there are 5 children: index 2 is item 1, index 3 the separator after item
        // 1, and index 4 the last item.
        int i = index / 2;
        if (index % 2 == 0) return item ? item(context, i) : nullptr;
        return separator ? separator(context, i) : nullptr;
      },
      childCount,
      a.addAutomaticKeepAlives,
      {},
      a.addRepaintBoundaries});
  // The separated arguments have no itemExtent, so build picks the plain SliverList and separators
  // may differ in extent from items.
  return make<ListView>(viewArgsOf<ListViewArgs>(a, std::move(delegate)));
}

WidgetPtr ListView::build(BuildContext& context) const {
  SliverChildDelegatePtr delegate =
      delegateOf(childrenDelegate, children, addAutomaticKeepAlives, addRepaintBoundaries);
  WidgetPtr sliver;
  if (itemExtent) {
    sliver = make<SliverFixedExtentList>({.delegate = delegate, .itemExtent = *itemExtent});
  } else {
    sliver = make<SliverList>({.delegate = delegate});
  }
  // The padding wraps the sliver inside the viewport, so it scrolls along with the content.
  sliver = padSliver(context, scrollDirection, padding, std::move(sliver));
  return buildScrollView(context, settingsOf(*this), {sliver});
}

std::shared_ptr<const GridView> GridView::builder(GridViewBuilderArgs a) {
  GridViewArgs v = viewArgsOf<GridViewArgs>(a, builderDelegate(a));
  // viewArgsOf doesn't carry the grid delegate, so it is set here; if null, build supplies a
  // default.
  v.gridDelegate = a.gridDelegate;
  return make<GridView>(std::move(v));
}

std::shared_ptr<const GridView> GridView::count(GridViewCountArgs a) {
  GridViewArgs v = viewArgsOf<GridViewArgs>(a, nullptr);
  v.gridDelegate = std::make_shared<SliverGridDelegateWithFixedCrossAxisCount>(
      SliverGridDelegateWithFixedCrossAxisCount::Args{a.crossAxisCount, a.mainAxisSpacing,
                                                      a.crossAxisSpacing, a.childAspectRatio,
                                                      std::nullopt});
  // Moved only after viewArgsOf has read the other fields; that function doesn't copy children.
  v.children = std::move(a.children);
  return make<GridView>(std::move(v));
}

WidgetPtr GridView::build(BuildContext& context) const {
  SliverChildDelegatePtr delegate =
      delegateOf(childrenDelegate, children, addAutomaticKeepAlives, addRepaintBoundaries);
  // Without a grid delegate, a fixed-count one with its default arguments is used.
  SliverGridDelegatePtr grid = gridDelegate;
  if (!grid)
    grid = std::make_shared<SliverGridDelegateWithFixedCrossAxisCount>(
        SliverGridDelegateWithFixedCrossAxisCount::Args{});
  WidgetPtr sliver = make<SliverGrid>({.delegate = delegate, .gridDelegate = grid});
  sliver = padSliver(context, scrollDirection, padding, std::move(sliver));
  return buildScrollView(context, settingsOf(*this), {sliver});
}

WidgetPtr SingleChildScrollView::build(BuildContext& context) const {
  ControllerChoice choice = chooseController(context, scrollDirection, controller, primary);
  AxisDirection direction = axisDirectionOf(scrollDirection);
  WidgetPtr content = child;
  // Only padding given explicitly applies; there is no fallback to the media query as in
  // padSliver. It goes around the child inside the viewport, so it scrolls too.
  if (padding) content = make<Padding>({.padding = *padding, .child = content});
  Clip clip = clipBehavior;
  WidgetPtr scrollable = make<Scrollable>(
      {.axisDirection = direction,
       .controller = choice.controller,
       .physics = physics,
       .viewportBuilder = [direction, clip, content](BuildContext&,
                                                     ScrollPosition& position) -> WidgetPtr {
         return make<SingleChildViewport>({.axisDirection = direction,
                                           .offset = &position,
                                           .clipBehavior = clip,
                                           .child = content});
       },
       .dragStartBehavior = dragStartBehavior});
  // Same rule as in buildScrollView: once this view has taken the primary controller, nested views
  // must not attach to it as well.
  if (choice.primary) return PrimaryScrollController::none(std::move(scrollable));
  return scrollable;
}

}  // namespace ui
