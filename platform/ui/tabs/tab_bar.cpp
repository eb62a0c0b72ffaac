/*
 * Builds a row of tappable tabs with a divider and a moving indicator, driven by a TabController.
 * A tap starts the controller's animation, and TabBarState listens to both controller and
 * animation, rebuilding the labels with blended styles as the value moves. Laying out the label
 * row writes each tab's edges into a TabGeometry shared with IndicatorPainter and the scrolling
 * code. Both read it afterwards, so their positions are those of the latest layout.
 */
#include "platform/ui/tabs/tab_bar.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"
#include "platform/ui/rendering/render_flex.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/tabs/default_tab_controller.hpp"
#include "platform/ui/tabs/tab.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {

namespace {

// Where the tabs were laid out, in the label row's coordinates.
struct TabGeometry {
  // Parallel lists: entry i of both belongs to tab i. They are empty until the first layout.
  std::vector<double> lefts;
  std::vector<double> rights;
  double width = 0;
};

// A row that reports where its children landed after each layout.
class RenderTabLabelBar final : public RenderFlex {
 public:
  RenderTabLabelBar(Config config, std::shared_ptr<TabGeometry> geometry)
      : RenderFlex(config), geometry_(std::move(geometry)) {}
  void setGeometry(std::shared_ptr<TabGeometry> g) { geometry_ = std::move(g); }
  void performLayout() override {
    // The base layout has to come first, since it sets the offsets and sizes read below.
    RenderFlex::performLayout();
    // The shared object is refilled in place, so a painter already holding it sees the new edges
    // without a rebuild.
    geometry_->lefts.clear();
    geometry_->rights.clear();
    for (RenderBox* child : children()) {
      double left = boxData(*child).offset.dx;
      geometry_->lefts.push_back(left);
      geometry_->rights.push_back(left + child->size().width);
    }
    geometry_->width = size().width;
  }

 private:
  std::shared_ptr<TabGeometry> geometry_;
};

struct TabLabelBarArgs {
  KeyPtr key = {};
  MainAxisSize mainAxisSize = MainAxisSize::max;
  std::shared_ptr<TabGeometry> geometry = {};
  WidgetList children = {};
};
class TabLabelBar : public MultiChildWidgetWith<TabLabelBarArgs> {
 public:
  using MultiChildWidgetWith::MultiChildWidgetWith;
  RenderFlex::Config config() const {
    RenderFlex::Config c;
    c.direction = Axis::horizontal;
    c.mainAxisSize = mainAxisSize;
    c.crossAxisAlignment = CrossAxisAlignment::center;
    return c;
  }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    return std::make_unique<RenderTabLabelBar>(config(), geometry);
  }
  void updateRenderObject(BuildContext&, RenderObject& r) const override {
    auto& bar = static_cast<RenderTabLabelBar&>(r);
    bar.setConfig(config());
    bar.setGeometry(geometry);
  }
};

// Paints the divider and the indicator at the place the controller's animation says.
class IndicatorPainter final : public CustomPainter {
 public:
  struct Inputs {
    std::shared_ptr<TabController> controller;
    std::shared_ptr<TabGeometry> geometry;
    std::shared_ptr<BoxPainter> painter;
    TabBarIndicatorSize size = TabBarIndicatorSize::tab;
    EdgeInsets indicatorPadding;
    std::vector<std::shared_ptr<GlobalKey<>>> labelKeys;
    Color dividerColor;
    double dividerHeight = 0;
  };
  // The aliasing pointer refers to the animation but shares ownership of the controller, so the
  // controller lives as long as the base class holds its listenable. The base is initialised
  // before in_, so the controller is read before the inputs are moved away.
  explicit IndicatorPainter(Inputs in)
      : CustomPainter(std::shared_ptr<Listenable>(in.controller, &in.controller->animation())),
        in_(std::move(in)) {}

  // The indicator's box for tab i, over the bar's full height; i must be a valid index into the
  // geometry. In label mode it is centred on the tab at the label's width: a 60 wide label in a
  // tab from 0 to 120 gives 30 to 90. Without a mounted label the whole tab is used.
  Rect rectFor(std::size_t i, Size size) const {
    const TabGeometry& g = *in_.geometry;
    double left = g.lefts[i], right = g.rights[i];
    if (in_.size == TabBarIndicatorSize::label && i < in_.labelKeys.size()) {
      if (Element* e = in_.labelKeys[i]->currentElement()) {
        double w = std::min(e->size().width, right - left);
        double center = (left + right) / 2;
        left = center - w / 2;
        right = center + w / 2;
      }
    }
    return in_.indicatorPadding.deflateRect(Rect::fromLTRB(left, 0, right, size.height));
  }

  void paint(Canvas& canvas, Size size) const override {
    // Drawn first so that the indicator lands on top of it, and drawn even when there are no tabs.
    if (in_.dividerHeight > 0) {
      Paint p;
      p.color = in_.dividerColor;
      canvas.drawRect(
          Rect::fromLTWH(0, size.height - in_.dividerHeight, size.width, in_.dividerHeight), p);
    }
    const TabGeometry& g = *in_.geometry;
    std::size_t count = g.lefts.size();
    // Leaving early for zero tabs also keeps the unsigned count - 1 below from wrapping round.
    if (count == 0 || !in_.painter) return;
    const TabController& c = *in_.controller;
    double value = std::clamp(c.animation().value(), 0.0, static_cast<double>(count - 1));
    Rect rect;
    // While the index is changing, the indicator blends straight between the old and new tabs,
    // ignoring the widths of those in between. From tab 0 to 3, a value of 1.5 gives t = 0.5. The
    // divisor is at least 1, which avoids dividing by zero if clamping makes both ends equal.
    if (c.indexIsChanging() && c.index() != c.previousIndex()) {
      auto from =
          static_cast<std::size_t>(std::clamp(c.previousIndex(), 0, static_cast<int>(count) - 1));
      auto to = static_cast<std::size_t>(std::clamp(c.index(), 0, static_cast<int>(count) - 1));
      double t = std::clamp(
          std::abs(value - static_cast<double>(from)) /
              std::max(1.0, std::abs(static_cast<double>(to) - static_cast<double>(from))),
          0.0, 1.0);
      rect = Rect::lerp(rectFor(from, size), rectFor(to, size), t);
    } else {
      // Otherwise the value lies between two neighbours: 1.25 means a quarter of the way from tab
      // 1 to tab 2. At the last tab t is 0 and there is no neighbour to blend with.
      auto i = static_cast<std::size_t>(std::floor(value));
      double t = value - static_cast<double>(i);
      rect = rectFor(i, size);
      if (t > 0 && i + 1 < count) rect = Rect::lerp(rect, rectFor(i + 1, size), t);
    }
    // The size must be filled in, because the box painters in decoration.cpp draw nothing without
    // one.
    ImageConfiguration config;
    config.size = rect.size();
    in_.painter->paint(canvas, rect.topLeft(), config);
  }
  // The geometry changes in place behind the same pointer, so comparing the old and new painters'
  // inputs would miss a new layout.
  bool shouldRepaint(const CustomPainter&) const override { return true; }

 private:
  Inputs in_;
};

class TabBarState : public State<TabBar> {
 public:
  void didChangeDependencies() override { updateController(); }
  void didUpdateWidget(const TabBar& old) override {
    updateController();
    // Clearing the painter makes the next build create one from the new settings. Indicators are
    // compared by pointer, so an equal but newly made decoration also replaces it.
    if (old.indicator != widget().indicator || old.indicatorColor != widget().indicatorColor ||
        old.indicatorWeight != widget().indicatorWeight)
      indicatorPainter_.reset();
  }
  void dispose() override {
    // The tab controller itself is not disposed here, as it belongs to whoever supplied it; the
    // scroll controller is this state's own.
    controllerHandle_.reset();
    animationHandle_.reset();
    scrollController_->dispose();
  }

  WidgetPtr build(BuildContext& context) override {
    const TabBar& w = widget();
    if (!controller_)
      throw runtime::StateError("TabBar needs a controller or a DefaultTabController above it");
    // Tab positions double as controller indexes, so the two counts have to agree.
    if (static_cast<int>(w.tabs.size()) != controller_->length())
      throw runtime::StateError("TabBar has " + std::to_string(w.tabs.size()) +
                                " tabs but its controller has " +
                                std::to_string(controller_->length()));
    if (!indicatorPainter_) {
      DecorationPtr d = w.indicator ? w.indicator
                                    : std::make_shared<UnderlineTabIndicator>(
                                          BorderSide{w.indicatorColor, w.indicatorWeight});
      indicatorPainter_ = std::shared_ptr<BoxPainter>(d->createBoxPainter([this] {
        if (mounted()) setState();
      }));
    }
    while (labelKeys_.size() < w.tabs.size()) labelKeys_.push_back(makeGlobalKey<>("tab label"));
    // Keys are added or dropped at the end only, so tab i keeps its key from build to build.
    // rectFor uses it to find the label's laid-out size.
    labelKeys_.resize(w.tabs.size());

    const TextStyle& inherited = DefaultTextStyle::of(context).style;
    TextStyle selectedStyle = inherited.merge(w.labelStyle.value_or(TextStyle{}));
    // Without an unselected style of its own, an unselected tab takes labelStyle, not just the
    // inherited text style.
    TextStyle unselectedStyle =
        inherited.merge(w.unselectedLabelStyle.value_or(w.labelStyle.value_or(TextStyle{})));
    // An explicit label colour beats the one in the style, with black as the last resort. The
    // unselected colour defaults to the selected one at alpha 178 of 255, about 70 percent.
    Color selectedColor = w.labelColor.value_or(selectedStyle.color.value_or(Color(0xFF000000)));
    Color unselectedColor = w.unselectedLabelColor.value_or(selectedColor.withAlpha(0xB2));
    EdgeInsets labelPadding = w.labelPadding.value_or(TabBar::kDefaultLabelPadding);
    TabAlignment alignment =
        w.tabAlignment.value_or(w.isScrollable ? TabAlignment::start : TabAlignment::fill);
    // Filling wraps each tab in Expanded, which needs a bounded width. A horizontal scroll view
    // offers none, so a scrollable bar never fills, even if its alignment asks for it.
    bool fill = !w.isScrollable && alignment == TabAlignment::fill;

    double value = controller_->animation().value();
    WidgetList tabs;
    for (std::size_t i = 0; i < w.tabs.size(); ++i) {
      // How selected tab i looks: 1 at the animation value, falling to 0 one tab away. At 1.25,
      // tab 1 gets 0.75, tab 2 gets 0.25 and tab 0 gets 0.
      double t = 1.0 - std::clamp(std::abs(value - static_cast<double>(i)), 0.0, 1.0);
      TextStyle style = lerp(unselectedStyle, selectedStyle, t);
      style.color = Color::lerp(unselectedColor, selectedColor, t);
      int index = static_cast<int>(i);
      WidgetPtr label = make<DefaultTextStyle>(
          {.style = style,
           .child = make<KeyedSubtree>({.key = labelKeys_[i], .child = w.tabs[i]})});
      // The bottom strip keeps the label clear of the indicator, and preferredHeight adds the same
      // weight. The strip lies outside the gesture detector, while the label padding is inside it
      // and can be tapped.
      WidgetPtr tab = make<Padding>(
          {.padding = EdgeInsets::only({.bottom = w.indicatorWeight}),
           .child = make<GestureDetector>(
               {.onTap = [this, index] { handleTap(index); },
                .behavior = HitTestBehavior::opaque,
                .child = make<Center>(CenterArgs{
                    .heightFactor = 1.0,
                    .child = make<Padding>({.padding = labelPadding, .child = label})})})});
      if (fill) tab = make<Expanded>(tab);
      tabs.push_back(tab);
    }
    WidgetPtr bar = make<TabLabelBar>({.mainAxisSize = fill ? MainAxisSize::max : MainAxisSize::min,
                                       .geometry = geometry_,
                                       .children = tabs});
    bar = make<CustomPaint>({.painter = std::make_shared<IndicatorPainter>(IndicatorPainter::Inputs{
                                 controller_, geometry_, indicatorPainter_, w.indicatorSize,
                                 w.indicatorPadding, labelKeys_, w.dividerColor, w.dividerHeight}),
                             .child = bar});
    // Applied outside the CustomPaint, so the geometry does not include this padding;
    // scrollToCurrentIndex has to add the left part itself.
    if (!(w.padding == EdgeInsets{})) bar = make<Padding>({.padding = w.padding, .child = bar});
    if (!w.isScrollable) {
      if (alignment == TabAlignment::center)
        return make<Center>(CenterArgs{.heightFactor = 1.0, .child = bar});
      return bar;
    }
    return make<SingleChildScrollView>({.scrollDirection = Axis::horizontal,
                                        .physics = w.physics,
                                        .controller = scrollController_,
                                        .dragStartBehavior = w.dragStartBehavior,
                                        .child = bar});
  }

 private:
  // Switches to the widget's own controller or, failing that, the inherited one. It runs on each
  // widget update, so an unchanged controller returns early and keeps its listeners.
  void updateController() {
    auto next =
        widget().controller ? widget().controller : DefaultTabController::maybeOf(context());
    if (next == controller_) return;
    controllerHandle_.reset();
    animationHandle_.reset();
    controller_ = next;
    if (!controller_) return;
    // Taking over the index now means the first notification of the new controller does not count
    // as a change of tab.
    lastIndex_ = controller_->index();
    // The controller's listener notices a change of index and scrolls; the animation's listener
    // rebuilds the blended labels.
    controllerHandle_ = controller_->listen([this] { handleControllerTick(); });
    animationHandle_ = controller_->animation().listen([this] {
      if (mounted()) setState();
    });
  }

  void handleControllerTick() {
    if (!mounted()) return;
    if (controller_->index() != lastIndex_) {
      lastIndex_ = controller_->index();
      scrollToCurrentIndex();
    }
    setState();
  }

  // Drops an index the current controller doesn't have. The callback comes after animateTo and
  // also fires for a tab that is already selected.
  void handleTap(int index) {
    if (!controller_ || index < 0 || index >= controller_->length()) return;
    controller_->animateTo(index);
    if (widget().onTap) widget().onTap(index);
  }

  // Scrolls the selected tab to the middle of the view, as far as the scroll range allows. A tab
  // from 300 to 400 in a 360 wide view with no padding has its centre at 350, giving a target of
  // 170; the first tabs would give a negative target and stop at the minimum. Nothing happens
  // before the scroll view is attached or while the geometry lacks this tab.
  void scrollToCurrentIndex() {
    if (!widget().isScrollable || !scrollController_->hasClients()) return;
    auto i = static_cast<std::size_t>(controller_->index());
    if (i >= geometry_->lefts.size()) return;
    ScrollPosition& p = scrollController_->position();
    double center = widget().padding.left + (geometry_->lefts[i] + geometry_->rights[i]) / 2;
    double target =
        std::clamp(center - p.viewportDimension() / 2, p.minScrollExtent(), p.maxScrollExtent());
    if (target != p.pixels())
      p.animateTo(target, controller_->animationDuration(), Curves::ease).ignore();
  }

  std::shared_ptr<TabController> controller_;
  ListenerHandle controllerHandle_;
  ListenerHandle animationHandle_;
  int lastIndex_ = 0;
  // Made once and kept for the state's life, so the render object and each new painter share the
  // same edges.
  std::shared_ptr<TabGeometry> geometry_ = std::make_shared<TabGeometry>();
  std::shared_ptr<BoxPainter> indicatorPainter_;
  std::vector<std::shared_ptr<GlobalKey<>>> labelKeys_;
  std::shared_ptr<ScrollController> scrollController_ = std::make_shared<ScrollController>();
};

}  // namespace

// The tallest tab plus the indicator's weight: heights 46 and 72 with weight 2 give 74. The first
// tab replaces the starting value, so a bar of 30 high tabs isn't forced up to 46. A widget that
// is not a Tab counts as 46, and so does an empty list.
double TabBar::preferredHeight() const {
  double tallest = Tab::kTabHeight;
  bool first = true;
  for (const auto& t : tabs) {
    double h = Tab::kTabHeight;
    if (auto* tab = dynamic_cast<const Tab*>(t.get())) h = tab->effectiveHeight();
    tallest = first ? h : std::max(tallest, h);
    first = false;
  }
  return tallest + indicatorWeight;
}

std::unique_ptr<StateBase> TabBar::createState() const { return std::make_unique<TabBarState>(); }

}  // namespace ui
