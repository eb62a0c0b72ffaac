#pragma once
// Routes with an entrance and exit animation (TransitionRoute) that block what is below them
// (ModalRoute): a barrier entry and a content entry in the overlay. PopupRoute (dialogs,
// sheets) lets the route below show through; PageRoute covers it once its animation ends.
#include <any>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/clock.hpp"
#include "platform/ui/animation/animation.hpp"
#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/navigation/proxy_animation.hpp"
#include "platform/ui/navigation/route.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

using AnimationPtr = std::shared_ptr<Animation<double>>;

class TransitionRoute : public Route {
 public:
  using Route::Route;
  ~TransitionRoute() override;

  virtual runtime::Duration transitionDuration() const = 0;
  virtual runtime::Duration reverseTransitionDuration() const { return transitionDuration(); }
  // Whether the route hides everything below it once it has come in.
  virtual bool opaque() const = 0;
  // Whether the route below may animate along (its secondary animation follows this one).
  virtual bool canTransitionTo(const TransitionRoute&) const { return true; }
  virtual bool canTransitionFrom(const TransitionRoute&) const { return true; }

  // 0 to 1 as the route comes in, back to 0 as it leaves.
  const AnimationPtr& animation() const { return animation_; }
  // The animation of the route pushed above this one (dismissed when there is none).
  const std::shared_ptr<ProxyAnimation>& secondaryAnimation() const { return secondary_; }
  AnimationController* controller() const { return controller_.get(); }

  void install() override;
  runtime::Future<void> didPush() override;
  void didAdd() override;
  void didReplace(Route* oldRoute) override;
  bool didPop(const std::any& result) override;
  void didPopNext(Route* nextRoute) override;
  void didChangeNext(Route* nextRoute) override;
  void dispose() override;
  bool finishedWhenPopped() const override { return false; }

 protected:
  virtual std::shared_ptr<AnimationController> createAnimationController();
  virtual void handleStatusChanged(AnimationStatus status);
  void updateSecondary(Route* nextRoute);

 private:
  std::shared_ptr<AnimationController> controller_;
  AnimationPtr animation_;
  std::shared_ptr<ProxyAnimation> secondary_ = std::make_shared<ProxyAnimation>();
  ListenerHandle statusHandle_;
};

class ModalRoute : public TransitionRoute {
 public:
  using TransitionRoute::TransitionRoute;

  // The barrier's colour (none: an invisible barrier that still blocks input below).
  virtual std::optional<Color> barrierColor() const = 0;
  // Whether a tap on the barrier pops the route.
  virtual bool barrierDismissible() const = 0;
  virtual std::optional<std::string> barrierLabel() const { return std::nullopt; }
  // Whether the route keeps its state while covered.
  virtual bool maintainState() const = 0;
  virtual WidgetPtr buildPage(BuildContext& context, const AnimationPtr& animation,
                              const AnimationPtr& secondaryAnimation) = 0;
  // Wraps the page in the route's transition; the default shows it as it is.
  virtual WidgetPtr buildTransitions(BuildContext& context, const AnimationPtr& animation,
                                     const AnimationPtr& secondaryAnimation,
                                     const WidgetPtr& child);
  virtual WidgetPtr buildModalBarrier();

  // The route whose page holds this context.
  static ModalRoute* of(BuildContext& context);

  bool offstage() const { return offstage_; }
  void setOffstage(bool v);
  RoutePopDisposition willPop() override;
  void changedInternalState() override;
  void changedExternalState() override;
  std::string toString() const override;

  // Framework use: the content entry's state registers here.
  void setScopeState(StateBase* s) { scope_ = s; }

 protected:
  std::vector<OverlayEntryPtr> createOverlayEntries() override;

 private:
  OverlayEntryPtr barrierEntry_;
  StateBase* scope_ = nullptr;
  bool offstage_ = false;
};

class PopupRoute : public ModalRoute {
 public:
  using ModalRoute::ModalRoute;
  bool opaque() const override { return false; }
  bool maintainState() const override { return true; }
};

class PageRoute : public ModalRoute {
 public:
  explicit PageRoute(RouteSettings settings = {}, bool fullscreenDialog = false)
      : ModalRoute(std::move(settings)), fullscreenDialog_(fullscreenDialog) {}
  bool fullscreenDialog() const { return fullscreenDialog_; }
  bool opaque() const override { return true; }
  bool barrierDismissible() const override { return false; }
  std::optional<Color> barrierColor() const override { return std::nullopt; }
  bool canTransitionTo(const TransitionRoute& next) const override;
  bool canTransitionFrom(const TransitionRoute& previous) const override;

 private:
  bool fullscreenDialog_;
};

struct ModalBarrierArgs {
  KeyPtr key = {};
  std::optional<Color> color = {};
  bool dismissible = true;
  std::function<void()> onDismiss = {};
  std::optional<std::string> semanticsLabel = {};
};
// Fills its room, blocks input to what is below, and pops the route when tapped if dismissible.
class ModalBarrier : public WidgetWith<StatelessWidget, ModalBarrierArgs> {
 public:
  using WidgetWith::WidgetWith;
  WidgetPtr build(BuildContext& context) const override;
};

struct AnimatedModalBarrierArgs {
  KeyPtr key = {};
  std::shared_ptr<Animation<Color>> color = {};
  bool dismissible = true;
  std::function<void()> onDismiss = {};
};
// A ModalBarrier whose colour follows an animation.
class AnimatedModalBarrier : public WidgetWith<StatefulWidget, AnimatedModalBarrierArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
