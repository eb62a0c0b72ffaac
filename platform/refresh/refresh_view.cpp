/*
 * Turns the child's scroll notifications into a cycle of pull, hold, run and go back for a header
 * and a footer. handleScroll() finds the moment of release, track() measures the pull, step()
 * moves the mode and start() queues the callback; finish() and goBack() then show the result and
 * give the room up. The mode decides how much room the shared hold grants, so updateHold() has to
 * follow a mode change before the content settles. Each run gets a task number, which late
 * callbacks compare before they act.
 */
#include "platform/refresh/refresh_view.hpp"

#include <algorithm>
#include <cmath>

#include "platform/refresh/classic_indicator.hpp"
#include "platform/refresh/refresh_physics.hpp"
#include "platform/refresh/refresh_scope.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/lifetime_flag.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/scrolling/scroll_configuration.hpp"
#include "platform/ui/scrolling/scroll_notification.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/stack.hpp"

namespace refresh {

namespace {

// A function-local static is built on first use, so a builder can be set during static
// initialization too. The setter assigns through the returned reference.
std::function<HeaderPtr()>& headerBuilder() {
  static std::function<HeaderPtr()> b;
  return b;
}
std::function<FooterPtr()>& footerBuilder() {
  static std::function<FooterPtr()> b;
  return b;
}

// Gives the scroll view below the widened range.
class RefreshBehavior final : public ui::ScrollBehavior {
 public:
  explicit RefreshBehavior(std::shared_ptr<const RefreshHold> hold) : hold_(std::move(hold)) {}
  ui::ScrollPhysicsPtr getScrollPhysics(ui::BuildContext&) const override {
    // Wraps the platform's default physics and shares the view's hold, so the physics sees later
    // changes to it.
    return std::make_shared<RefreshPhysics>(hold_, ui::ScrollPhysics::platformDefault());
  }
  // The hold is changed in place and the behavior is created once per state, so there is never a
  // new behavior to announce.
  bool shouldNotify(const ui::ScrollBehavior&) const override { return false; }

 private:
  std::shared_ptr<const RefreshHold> hold_;
};

// One end of the view: its indicator and where it is in its cycle.
struct Side {
  // Null when the view has no callback for this end; active() tests just this.
  std::shared_ptr<const Indicator> indicator;
  IndicatorMode mode = IndicatorMode::inactive;
  IndicatorResult result = IndicatorResult::none;
  // Distance the content is pulled away from this end.
  double pulled = 0;
  // Runs while the result is shown, then calls goBack().
  runtime::Timer processedTimer;
  // Number of the latest run. start(), finish() and reset() raise it, so a callback that carries
  // an older number knows its run is over.
  int task = 0;

  bool active() const { return static_cast<bool>(indicator); }
  bool clamping() const { return indicator && indicator->settings().clamping; }
  // A negative trigger offset counts as 0, and so does a missing indicator.
  double trigger() const {
    return indicator ? std::max(0.0, indicator->settings().triggerOffset) : 0.0;
  }
  // Leaves out done, so that the range shrinks back and the content can roll to its edge. It
  // includes armed, so the room is already there when the finger lets go.
  bool holdsRoom() const {
    return mode == IndicatorMode::armed || mode == IndicatorMode::ready ||
           mode == IndicatorMode::processing || mode == IndicatorMode::processed;
  }
  // Leaves out armed, which is still a drag, but includes done: call() is refused until the
  // content is back at its edge.
  bool running() const {
    return mode == IndicatorMode::ready || mode == IndicatorMode::processing ||
           mode == IndicatorMode::processed || mode == IndicatorMode::done;
  }
};

class RefreshViewState : public ui::State<RefreshView>, public RefreshTarget {
 public:
  // Microtasks, timers and futures may outlive the state. They test this flag before they touch
  // any member.
  ~RefreshViewState() override { alive_.end(); }

  void initState() override {
    behavior_ = std::make_shared<RefreshBehavior>(hold_);
    // Comes before attach(), so the controller meets a state whose indicators and hold are already
    // set.
    syncIndicators();
    if (widget().controller) widget().controller->attach(*this);
  }
  void didUpdateWidget(const RefreshView& old) override {
    if (old.controller != widget().controller) {
      // The old controller has to let go of this state first, or both would go on driving it.
      if (old.controller) old.controller->detach(*this);
      if (widget().controller) widget().controller->attach(*this);
    }
    syncIndicators();
  }
  void dispose() override {
    if (widget().controller) widget().controller->detach(*this);
    // A timer left running would call goBack() for a view that has been taken down.
    header_.processedTimer.cancel();
    footer_.processedTimer.cancel();
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    bool locator =
        footer_.active() && footer_.indicator->settings().position == IndicatorPosition::locator;
    ui::WidgetPtr content = ui::make<ui::NotificationListener<ui::ScrollNotification>>(
        {.onNotification = [this](const ui::ScrollNotification& n) { return handleScroll(n); },
         .child = widget().child});
    content = ui::make<ui::ScrollConfiguration>({.behavior = behavior_, .child = content});
    // The header is built only while there is something to show (pulled, or running).
    const bool headerLocator = headerAtLocator();
    // A header that is at rest is not built, so it costs nothing and cannot show at the edge.
    const bool headerVisible =
        header_.active() && (header_.pulled > 0 || header_.mode != IndicatorMode::inactive);
    content = ui::make<RefreshScope>(
        {.header = headerLocator && headerVisible
                       ? std::static_pointer_cast<const Header>(header_.indicator)
                       : nullptr,
         .headerState = stateOf(header_, true),
         .footer = locator ? std::static_pointer_cast<const Footer>(footer_.indicator) : nullptr,
         .footerState = stateOf(footer_, false),
         .heldExtent = locator ? locatorHeld() : 0.0,
         .overscroll = footer_.pulled,
         .child = content});
    bool headerShown = headerVisible && !headerLocator;
    // An exhausted footer stays shown at rest too, since its end mark has to remain.
    bool footerShown = footer_.active() && !locator &&
                       (footer_.pulled > 0 || footer_.mode != IndicatorMode::inactive ||
                        footer_.result == IndicatorResult::noMore);
    // The content keeps its place (and its state) whether indicators are shown or not.
    content = ui::make<ui::KeyedSubtree>({.key = contentKey_, .child = content});
    return ui::make<ui::LayoutBuilder>({.builder = [this, content, headerShown, footerShown](
                                                       ui::BuildContext& context,
                                                       const ui::BoxConstraints& c) {
      // An unbounded height gives no bottom edge to measure from, so 0 stands in for it.
      double height = std::isfinite(c.maxHeight) ? c.maxHeight : 0.0;
      ui::WidgetList behind, above;
      // The bottom inset is the height less the offset: in a view 600 high, an offset of 50 gives
      // an inset of 550 and puts the header's lower edge at y = 50.
      if (headerShown) {
        auto state = stateOf(header_, true);
        // Its bottom edge follows the content's top edge.
        ui::WidgetPtr drawn =
            ui::make<ui::Positioned>({.key = headerKey_,
                                      .left = 0.0,
                                      .right = 0.0,
                                      .bottom = height - state.offset,
                                      .child = header_.indicator->build(context, state)});
        (header_.indicator->settings().position == IndicatorPosition::behind ? behind : above)
            .push_back(drawn);
      }
      // Mirrors the header: with a height of 600 and an offset of 50 the footer's top is at 550,
      // where the pulled content ends.
      if (footerShown) {
        auto state = stateOf(footer_, false);
        ui::WidgetPtr drawn =
            ui::make<ui::Positioned>({.key = footerKey_,
                                      .left = 0.0,
                                      .top = height - state.offset,
                                      .right = 0.0,
                                      .child = footer_.indicator->build(context, state)});
        (footer_.indicator->settings().position == IndicatorPosition::behind ? behind : above)
            .push_back(drawn);
      }
      // Stack children paint in list order, so this order is what puts an indicator behind or
      // above the content.
      ui::WidgetList children = behind;
      children.push_back(content);
      children.insert(children.end(), above.begin(), above.end());
      return ui::make<ui::Stack>(
          {.fit = ui::StackFit::expand, .clipBehavior = ui::Clip::hardEdge, .children = children});
    }});
  }

  // ---- RefreshTarget ----
  void finishRefresh(IndicatorResult result, bool force) override {
    finish(header_, result, force);
  }
  void finishLoad(IndicatorResult result, bool force) override { finish(footer_, result, force); }
  void resetHeader() override { reset(header_); }
  void resetFooter() override { reset(footer_); }
  runtime::Future<void> callRefresh(std::shared_ptr<ui::ScrollController> c,
                                    runtime::Duration d) override {
    return call(header_, true, std::move(c), d);
  }
  runtime::Future<void> callLoad(std::shared_ptr<ui::ScrollController> c,
                                 runtime::Duration d) override {
    return call(footer_, false, std::move(c), d);
  }
  IndicatorState headerState() const override { return stateOf(header_, true); }
  IndicatorState footerState() const override { return stateOf(footer_, false); }

 private:
  void syncIndicators() {
    const auto& w = widget();
    // An indicator counts only if its callback is set. When the view names none, the default
    // builder is asked again on each sync, so a changed default reaches a view at its next update.
    header_.indicator =
        w.onRefresh ? (w.header ? w.header : RefreshView::defaultHeader()) : nullptr;
    footer_.indicator =
        w.onLoad
            ? (w.footer ? std::static_pointer_cast<const Indicator>(w.footer)
                        : std::static_pointer_cast<const Indicator>(RefreshView::defaultFooter()))
            : nullptr;
    // An end that lost its callback must not keep a mode that holds room open. Its pending work
    // then finds no indicator, or a different mode, and stops.
    if (!header_.active()) header_.mode = IndicatorMode::inactive;
    if (!footer_.active()) footer_.mode = IndicatorMode::inactive;
    updateHold();
  }

  bool headerAtLocator() const {
    return header_.active() && header_.indicator->settings().position == IndicatorPosition::locator;
  }
  bool footerAtLocator() const {
    return footer_.active() && footer_.indicator->settings().position == IndicatorPosition::locator;
  }
  // Room that a footer at the locator takes up inside the content. It starts at ready, not at
  // armed, so the content does not grow under a finger that is still pulling.
  double locatorHeld() const {
    return footer_.mode == IndicatorMode::ready || footer_.mode == IndicatorMode::processing ||
                   footer_.mode == IndicatorMode::processed
               ? footer_.trigger()
               : 0.0;
  }

  IndicatorState stateOf(const Side& s, bool header) const {
    IndicatorState st;
    if (!s.indicator) return st;
    const IndicatorSettings& set = s.indicator->settings();
    st.mode = s.mode;
    st.result = s.result;
    st.triggerOffset = set.triggerOffset;
    st.extent = set.extent;
    st.position = set.position;
    st.processedDuration = set.processedDuration;
    st.axisDirection = ui::AxisDirection::down;
    st.offset = s.pulled;
    // The held room is already part of the content's length, so the pull past the end does not
    // include it. A trigger of 50 held during a load and a pull of 10 give an offset of 60.
    if (!header && footerAtLocator()) st.offset = s.pulled + locatorHeld();
    return st;
  }

  // Translates the modes into the numbers the physics reads. A header with trigger 50 that is
  // processing sets leading to 50, which moves the lower end of the range from 0 to -50; in done
  // it is 0 again and the content may roll back.
  void updateHold() {
    // A clamping indicator is drawn over the content, which stays at its edge.
    hold_->clampLeading = header_.clamping();
    hold_->clampTrailing = footer_.clamping();
    hold_->leading =
        header_.active() && !header_.clamping() && header_.holdsRoom() ? header_.trigger() : 0.0;
    // A footer at the locator holds its room inside the content instead.
    hold_->trailing =
        footer_.active() && !footer_.clamping() && !footerAtLocator() && footer_.holdsRoom()
            ? footer_.trigger()
            : 0.0;
  }

  // The element is held weakly and may have been unmounted or replaced, so each step is checked.
  // Null also means that no scroll notification has arrived yet.
  ui::ScrollPosition* position() const {
    auto e = scrollable_.lock();
    if (!e || !e->mounted()) return nullptr;
    auto* s = dynamic_cast<ui::ScrollableState*>(e->stateOrNull());
    return s && s->mounted() ? &s->position() : nullptr;
  }

  // Lets the content settle against the current range (after a hold was released).
  void resettle() {
    // A drag in progress is left alone, so the content does not slip from under the finger.
    if (auto* p = position(); p && !dragging_ && p->haveDimensions()) p->goBallistic(0.0);
  }

  bool handleScroll(const ui::ScrollNotification& n) {
    // Scroll views nested inside the child, and horizontal ones, must not move the indicators.
    if (n.depth() != 0 || n.metrics.axis() != ui::Axis::vertical) return false;
    // Remembers the scroll view that spoke last; position() uses it when the caller passes no
    // controller.
    if (n.context) scrollable_ = n.context->shared_from_this();
    bool released = false, settled = false;
    double delta = 0;
    if (auto* start = dynamic_cast<const ui::ScrollStartNotification*>(&n);
        start && start->dragDetails) {
      dragging_ = true;
    } else if (auto* update = dynamic_cast<const ui::ScrollUpdateNotification*>(&n)) {
      delta = update->scrollDelta;
      // An update without drag details right after one with them means that the content now moves
      // by itself, so the finger has just let go.
      if (update->dragDetails) {
        dragging_ = true;
      } else if (dragging_) {
        dragging_ = false;
        released = true;
      }
    } else if (dynamic_cast<const ui::ScrollEndNotification*>(&n)) {
      // The scroll can also end with no motion after the drag; that too counts as a release.
      if (dragging_) released = true;
      dragging_ = false;
      settled = true;
    } else if (auto* over = dynamic_cast<const ui::OverscrollNotification*>(&n);
               over && over->dragDetails) {
      // A clamping indicator takes the drag the content refused.
      if (over->overscroll < 0 && header_.clamping()) header_.pulled += -over->overscroll;
      // The content does not move here, so the refused distance is summed up. An overscroll of 30
      // at the end adds 30 to the pull.
      if (over->overscroll > 0 && footer_.clamping()) footer_.pulled += over->overscroll;
      if (mounted() && (header_.clamping() || footer_.clamping())) setState();
    }
    track(n.metrics, released, settled, delta);
    return false;
  }

  void track(const ui::ScrollMetrics& m, bool released, bool settled, double delta) {
    bool changed = false;
    // Ignores differences that are only rounding noise, so they cause no rebuild.
    auto set = [&](double& field, double v) {
      if (std::abs(field - v) > 1e-9) {
        field = v;
        changed = true;
      }
    };
    // The notification carries the real range, not the widened one. With a minimum of 0, content
    // held at -50 still reads as a pull of 50, which is what step() compares with the trigger.
    if (!header_.clamping())
      set(header_.pulled, header_.active() ? std::max(0.0, m.minScrollExtent - m.pixels) : 0.0);
    if (!footer_.clamping())
      set(footer_.pulled, footer_.active() ? std::max(0.0, m.pixels - m.maxScrollExtent) : 0.0);
    // Scrolling back gives up what a clamping indicator took.
    if (header_.clamping() && delta > 0 && !header_.running())
      set(header_.pulled, std::max(0.0, header_.pulled - delta));
    // The delta is negative here: a pull of 80 and a delta of -30 leave 50. A running footer keeps
    // its place at the trigger offset.
    if (footer_.clamping() && delta < 0 && !footer_.running())
      set(footer_.pulled, std::max(0.0, footer_.pulled + delta));
    changed |= step(header_, true, released, settled);
    changed |= step(footer_, false, released, settled);
    // Footers with an infinite offset load by themselves as the end comes near.
    if (footer_.active() && footer_.indicator->settings().infiniteOffset && delta > 0 &&
        (footer_.mode == IndicatorMode::inactive || footer_.mode == IndicatorMode::drag) &&
        footer_.result != IndicatorResult::noMore &&
        m.extentAfter() <= *footer_.indicator->settings().infiniteOffset) {
      // Goes straight to processing without a pull. Asking for a positive delta means that only
      // movement toward the end loads, and the mode test keeps a running load from starting twice.
      start(footer_, false);
      changed = true;
    }
    // Comes after both steps and the infinite load, so the hold matches the final modes.
    updateHold();
    if (changed && mounted()) setState();
  }

  // Moves one side through its cycle for the latest offset; answers whether its mode changed.
  bool step(Side& s, bool header, bool released, bool settled) {
    if (!s.active()) return false;
    IndicatorMode before = s.mode;
    double trigger = s.trigger();
    // Only a footer can be exhausted. It still follows the pull, but it never arms.
    bool exhausted = !header && s.result == IndicatorResult::noMore;
    switch (s.mode) {
      case IndicatorMode::inactive:
      case IndicatorMode::drag:
      case IndicatorMode::armed:
        if (exhausted) {
          s.mode = s.pulled > 0 ? IndicatorMode::drag : IndicatorMode::inactive;
        } else if (released && s.mode == IndicatorMode::armed) {
          s.mode = IndicatorMode::ready;
        } else if (dragging_) {
          // With a trigger offset of 0 a pull never arms, or else the slightest touch would start
          // a task.
          s.mode = s.pulled >= trigger && trigger > 0 ? IndicatorMode::armed
                   : s.pulled > 0                     ? IndicatorMode::drag
                                                      : IndicatorMode::inactive;
        } else {
          s.mode = s.pulled > 0 ? IndicatorMode::drag : IndicatorMode::inactive;
        }
        if (s.clamping() && released) {
          // Nothing moves back by itself: the indicator goes to the trigger offset or away.
          s.pulled = s.mode == IndicatorMode::ready ? trigger : 0.0;
          if (s.mode != IndicatorMode::ready) s.mode = IndicatorMode::inactive;
        }
        // A clamping side was just set to the trigger offset, so it starts here at once. Other
        // sides start here only if they already rest within half a pixel of it, and wait in ready
        // otherwise.
        if (s.mode == IndicatorMode::ready && std::abs(s.pulled - trigger) < 0.5) start(s, header);
        break;
      case IndicatorMode::ready:
        // Settled at the trigger offset: run the task.
        if (settled || std::abs(s.pulled - trigger) < 0.5) start(s, header);
        break;
      case IndicatorMode::processing:
      case IndicatorMode::processed:
        break;
      case IndicatorMode::done:
        // Half a pixel counts as closed, since the ballistic motion may stop just short of the
        // edge. The no-more result outlives the cycle; other results are cleared.
        if (s.pulled <= 0.5) {
          s.mode = IndicatorMode::inactive;
          if (s.result != IndicatorResult::noMore) s.result = IndicatorResult::none;
        }
        break;
    }
    return s.mode != before;
  }

  // Marks the side as processing at once, so further notifications cannot start it again, and
  // leaves the callback to a microtask.
  void start(Side& s, bool header) {
    if (s.clamping()) s.pulled = s.trigger();
    s.mode = IndicatorMode::processing;
    s.result = IndicatorResult::none;
    s.processedTimer.cancel();
    updateHold();
    int task = ++s.task;
    const RefreshCallback& callback = header ? widget().onRefresh : widget().onLoad;
    bool controlled = widget().controller && (header ? widget().controller->controlFinishRefresh()
                                                     : widget().controller->controlFinishLoad());
    // The callback runs after this notification, so it may change the list freely.
    const auto alive = alive_.observer();
    // The callback and the controlled flag are captured by value, so a widget update before the
    // microtask runs does not change this run.
    runtime::scheduleMicrotask([this, alive, header, task, callback, controlled] {
      if (!alive.alive() || !mounted()) return;
      Side& side = header ? header_ : footer_;
      // A reset or a finish in between has raised the task number or left processing, and the
      // callback is then not called at all.
      if (side.task != task || side.mode != IndicatorMode::processing) return;
      runtime::Future<void> done;
      try {
        // A callback may throw before it returns a future; that ends the run as a failure, just
        // like a future that fails.
        done = callback ? callback() : runtime::Future<void>::value();
      } catch (...) {
        ui::reportError({std::current_exception(), "refresh library",
                         header ? "while refreshing" : "while loading"});
        finish(side, IndicatorResult::fail, false);
        return;
      }
      // The controller ends this run, so the outcome of the future, an error included, is dropped.
      if (controlled) {
        done.ignore();
        return;
      }
      done.then([this, alive, header, task] {
            if (!alive.alive() || !mounted()) return;
            Side& sd = header ? header_ : footer_;
            if (sd.task == task) finish(sd, IndicatorResult::success, false);
          })
          .catchError([this, alive, header, task](std::exception_ptr e) {
            // Reported before the checks, so the error is not lost when the view is already gone.
            ui::reportError({e, "refresh library", header ? "while refreshing" : "while loading"});
            if (!alive.alive() || !mounted()) return;
            Side& sd = header ? header_ : footer_;
            if (sd.task == task) finish(sd, IndicatorResult::fail, false);
          })
          .ignore();
    });
  }

  void finish(Side& s, IndicatorResult result, bool force) {
    if (!s.active()) return;
    // Without force, only a run that is waiting or under way can be finished, so a second finish
    // does nothing.
    if (!force && s.mode != IndicatorMode::processing && s.mode != IndicatorMode::ready) return;
    // The callback's future may still be pending; the new number keeps it from finishing this side
    // again.
    ++s.task;
    s.result = result;
    s.mode = IndicatorMode::processed;
    updateHold();
    if (mounted()) setState();
    runtime::Duration shown = s.indicator->settings().processedDuration;
    bool header = &s == &header_;
    if (shown > runtime::Duration(0)) {
      const auto alive = alive_.observer();
      // Captures which end it is and looks the side up again after the flag test, so no reference
      // into a dead state is used.
      s.processedTimer = runtime::Timer::run(shown, [this, alive, header] {
        if (!alive.alive() || !mounted()) return;
        goBack(header ? header_ : footer_);
      });
    } else {
      goBack(s);
    }
  }

  // Ends the showing of the result. With the content pulled by 50 the side goes to done, the hold
  // drops to 0 and resettle() rolls the content back, until step() sees at most 0.5 and makes it
  // inactive. With nothing pulled, as after an infinite load, it is inactive at once.
  void goBack(Side& s) {
    if (s.mode != IndicatorMode::processed) return;
    if (s.clamping()) s.pulled = 0;
    s.mode = s.pulled > 0.5 ? IndicatorMode::done : IndicatorMode::inactive;
    if (s.mode == IndicatorMode::inactive && s.result != IndicatorResult::noMore)
      s.result = IndicatorResult::none;
    // Must come before resettle(), or the content would settle against the range that is still
    // widened.
    updateHold();
    if (mounted()) setState();
    resettle();
  }

  // Drops the run whatever its mode, and is what clears a no-more result so that the footer can
  // load again. A callback already under way is not stopped, but its future no longer counts.
  void reset(Side& s) {
    if (!s.active()) return;
    ++s.task;
    if (s.clamping()) s.pulled = 0;
    s.processedTimer.cancel();
    s.mode = IndicatorMode::inactive;
    s.result = IndicatorResult::none;
    updateHold();
    if (mounted()) setState();
    resettle();
  }

  // Scrolls to the trigger offset and then starts the task. The returned future covers the
  // scrolling and the start, not the end of the task.
  runtime::Future<void> call(Side& s, bool header, std::shared_ptr<ui::ScrollController> controller,
                             runtime::Duration duration) {
    if (!s.active() || s.running()) return runtime::Future<void>::value();
    ui::ScrollPosition* p = nullptr;
    // A controller with several positions does not say which one to move, so the scroll view last
    // heard from is used instead.
    if (controller && controller->positions().size() == 1) p = controller->positions().front();
    if (!p) p = position();
    // Without a position there is nothing to scroll, and a clamping side does not move the
    // content, so the task starts in place.
    if (!p || !p->haveDimensions() || s.clamping()) {
      start(s, header);
      if (mounted()) setState();
      return runtime::Future<void>::value();
    }
    s.mode = IndicatorMode::ready;
    // Widens the range before the animation, since the target lies outside the normal one: with a
    // trigger of 50, at -50 for a header, or at 950 for a footer whose range ends at 900.
    updateHold();
    if (mounted()) setState();
    double target =
        header ? p->minScrollExtent() - s.trigger() : p->maxScrollExtent() + s.trigger();
    // This footer's room is inside the content, so there is nothing past the end to scroll to.
    if (!header && footerAtLocator()) target = p->maxScrollExtent();
    const auto alive = alive_.observer();
    return p->animateTo(target, duration, ui::Curves::easeOut).then([this, alive, header] {
      if (!alive.alive() || !mounted()) return;
      Side& side = header ? header_ : footer_;
      // The end of the scroll may already have started the task through step(); a second start
      // would run the callback twice.
      if (side.mode == IndicatorMode::ready) {
        start(side, header);
        setState();
      }
    });
  }

  Side header_;
  Side footer_;
  ui::KeyPtr contentKey_ = ui::valueKey("content");
  ui::KeyPtr headerKey_ = ui::valueKey("header");
  ui::KeyPtr footerKey_ = ui::valueKey("footer");
  // One object shared with the behavior and its physics. Change its fields, never the pointer, or
  // the physics would go on reading the old one.
  std::shared_ptr<RefreshHold> hold_ = std::make_shared<RefreshHold>();
  ui::ScrollBehaviorPtr behavior_;
  // Weak, so that the view does not keep a removed scroll element alive.
  std::weak_ptr<ui::Element> scrollable_;
  // True from the first notification with drag details until a release is seen.
  bool dragging_ = false;
  runtime::LifetimeFlag alive_;
};

}  // namespace

std::unique_ptr<ui::StateBase> RefreshView::createState() const {
  return std::make_unique<RefreshViewState>();
}

// Views that are already built pick the new default up at their next update.
void RefreshView::setDefaultHeaderBuilder(std::function<HeaderPtr()> builder) {
  headerBuilder() = std::move(builder);
}

void RefreshView::setDefaultFooterBuilder(std::function<FooterPtr()> builder) {
  footerBuilder() = std::move(builder);
}

HeaderPtr RefreshView::defaultHeader() {
  // A builder that returns null falls back to the classic header, so the result is never null.
  if (headerBuilder()) {
    if (auto h = headerBuilder()()) return h;
  }
  return std::make_shared<ClassicHeader>();
}

FooterPtr RefreshView::defaultFooter() {
  if (footerBuilder()) {
    if (auto f = footerBuilder()()) return f;
  }
  return std::make_shared<ClassicFooter>();
}

}  // namespace refresh
