/*
 * Animates from one child widget to the next, keeping the old ones on screen while they leave.
 * Each child gets an entry with its own controller, curves and transition. A replaced entry moves
 * from current_ to outgoing_ and runs in reverse; when its controller reports dismissed it moves
 * to graveyard_, whose controllers are disposed at the next build or at the state's own disposal.
 * Several children can be leaving at once.
 */
#include "platform/ui/navigation/animated_switcher.hpp"

#include <algorithm>
#include <vector>

#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/animation/curved_animation.hpp"
#include "platform/ui/navigation/transitions.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/ticker_provider.hpp"

namespace ui {

WidgetPtr AnimatedSwitcher::defaultTransitionBuilder(
    const WidgetPtr& child, const std::shared_ptr<Animation<double>>& animation) {
  return make<FadeTransition>({.opacity = animation, .child = child});
}

WidgetPtr AnimatedSwitcher::defaultLayoutBuilder(const WidgetPtr& current,
                                                 const WidgetList& previous) {
  WidgetList children = previous;
  if (current) children.push_back(current);
  return make<Stack>({.alignment = Alignment::center(), .children = children});
}

namespace {

class AnimatedSwitcherState : public State<AnimatedSwitcher>, public TickerProviderStateMixin {
 public:
  // The first child is shown fully at once, without an entrance animation.
  void initState() override { addEntryForNewChild(false); }

  void didUpdateWidget(const AnimatedSwitcher& old) override {
    // Two std::function objects cannot be compared for equality, so the type of the stored
    // callable decides whether existing transitions are rebuilt.
    if (old.transitionBuilder.target_type() != widget().transitionBuilder.target_type())
      rebuildTransitions();
    const auto& child = widget().child;
    bool hasNew = static_cast<bool>(child);
    bool hasOld = current_ && current_->widgetChild;
    // A switch happens when a child appears, disappears or cannot update the current one.
    // Otherwise the entry keeps its controller and takes the new widget with no animation.
    if (hasNew != hasOld || (hasNew && !Widget::canUpdate(*child, *current_->widgetChild))) {
      addEntryForNewChild(true);
    } else if (current_) {
      current_->widgetChild = child;
      current_->transition = makeTransition(*current_);
    }
  }

  void dispose() override {
    if (current_) current_->controller->dispose();
    for (auto& e : outgoing_) e->controller->dispose();
    // Entries in the graveyard are no longer in outgoing_, so the loop above does not reach their
    // controllers.
    buryLater();
  }

  WidgetPtr build(BuildContext&) override {
    buryLater();
    WidgetList previous;
    for (auto& e : outgoing_) previous.push_back(e->transition);
    // Null when there is no current child, so a custom layoutBuilder must accept that.
    WidgetPtr cur = current_ ? current_->transition : nullptr;
    const auto& layout = widget().layoutBuilder;
    return layout ? layout(cur, previous) : AnimatedSwitcher::defaultLayoutBuilder(cur, previous);
  }

 private:
  struct Entry {
    // Wraps whatever the transition builder returns, giving each entry a stable identity as it
    // moves from current to outgoing among its siblings.
    KeyPtr key = uniqueKey();
    WidgetPtr widgetChild;
    std::shared_ptr<AnimationController> controller;
    std::shared_ptr<Animation<double>> animation;
    WidgetPtr transition;
  };

  WidgetPtr makeTransition(const Entry& e) {
    const auto& tb = widget().transitionBuilder;
    WidgetPtr inner = tb ? tb(e.widgetChild, e.animation)
                         : AnimatedSwitcher::defaultTransitionBuilder(e.widgetChild, e.animation);
    return make<KeyedSubtree>({.key = e.key, .child = inner});
  }

  void rebuildTransitions() {
    if (current_) current_->transition = makeTransition(*current_);
    for (auto& e : outgoing_) e->transition = makeTransition(*e);
  }

  void addEntryForNewChild(bool animate) {
    if (current_) {
      auto old = std::move(current_);
      current_.reset();
      old->controller->reverse();
      outgoing_.push_back(std::move(old));
    }
    // With a null child the old one just leaves and nothing enters.
    if (!widget().child) return;
    auto e = std::make_unique<Entry>();
    e->widgetChild = widget().child;
    // Durations and curves are read once, here; a later change to them affects only entries
    // created afterwards.
    e->controller =
        std::make_shared<AnimationController>(*this, widget().duration, widget().reverseDuration);
    const Curve& in = widget().switchInCurve ? *widget().switchInCurve
                                             : static_cast<const Curve&>(Curves::linear);
    const Curve& out = widget().switchOutCurve ? *widget().switchOutCurve
                                               : static_cast<const Curve&>(Curves::linear);
    e->animation = std::make_shared<CurvedAnimation>(e->controller, in, out);
    // Serves only as an identity to search for and is never dereferenced. Moving the unique_ptr
    // between lists does not change it.
    Entry* raw = e.get();
    std::weak_ptr<const bool> alive = aliveToken();
    e->controller->addStatusListener([this, raw, alive](AnimationStatus s) {
      // The token must be checked before any member is used, since the controller may notify after
      // this state is gone.
      auto a = alive.lock();
      if (!a || !*a || s != AnimationStatus::dismissed) return;
      // The outgoing child has faded out: drop it.
      auto it = std::find_if(outgoing_.begin(), outgoing_.end(),
                             [raw](const auto& p) { return p.get() == raw; });
      if (it == outgoing_.end()) return;
      std::unique_ptr<Entry> done = std::move(*it);
      outgoing_.erase(it);
      // Parked rather than destroyed, because this code runs inside a notification of the entry's
      // own controller; releasing it now could free the controller and this lambda in mid-call.
      graveyard_.push_back(std::move(done));
      setState();
    });
    // Comes after the child and animation are set, since makeTransition reads both.
    e->transition = makeTransition(*e);
    if (animate) {
      e->controller->forward();
    } else {
      e->controller->setValue(1.0);
    }
    current_ = std::move(e);
  }

  // Controllers of children that finished leaving; disposed outside their own notification.
  void buryLater() {
    for (auto& g : graveyard_) g->controller->dispose();
    graveyard_.clear();
  }

  // An entry is owned by one of these three at a time and moves only forward: current, outgoing,
  // graveyard.
  std::unique_ptr<Entry> current_;
  std::vector<std::unique_ptr<Entry>> outgoing_;
  std::vector<std::unique_ptr<Entry>> graveyard_;
};

}  // namespace

std::unique_ptr<StateBase> AnimatedSwitcher::createState() const {
  return std::make_unique<AnimatedSwitcherState>();
}

}  // namespace ui
