#pragma once
// A stack of routes shown in an overlay: push, pop, replace and remove them, with observers.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/future.hpp"
#include "platform/ui/foundation/value_notifier.hpp"
#include "platform/ui/navigation/route.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/ui/widgets/ticker_provider.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace ui {

class NavigatorState;

// Told about every change of a navigator's history, after the change.
class NavigatorObserver {
 public:
  virtual ~NavigatorObserver() = default;
  NavigatorState* navigator() const { return navigator_; }
  virtual void didPush(Route& route, Route* previousRoute) { (void)route, (void)previousRoute; }
  virtual void didPop(Route& route, Route* previousRoute) { (void)route, (void)previousRoute; }
  virtual void didRemove(Route& route, Route* previousRoute) { (void)route, (void)previousRoute; }
  virtual void didReplace(Route* newRoute, Route* oldRoute) { (void)newRoute, (void)oldRoute; }
  virtual void didStartUserGesture(Route& route, Route* previousRoute) {
    (void)route, (void)previousRoute;
  }
  virtual void didStopUserGesture() {}

 private:
  friend class NavigatorState;
  NavigatorState* navigator_ = nullptr;
};
using NavigatorObserverPtr = std::shared_ptr<NavigatorObserver>;

using RouteFactory = std::function<RoutePtr(const RouteSettings&)>;
using InitialRoutesFactory =
    std::function<std::vector<RoutePtr>(NavigatorState&, const std::string& initialRoute)>;

struct NavigatorArgs {
  KeyPtr key = {};
  std::optional<std::string> initialRoute = {};
  RouteFactory onGenerateRoute = {};
  InitialRoutesFactory onGenerateInitialRoutes = {};
  RouteFactory onUnknownRoute = {};
  std::vector<NavigatorObserverPtr> observers = {};
};

class Navigator : public WidgetWith<StatefulWidget, NavigatorArgs> {
 public:
  using WidgetWith::WidgetWith;
  static constexpr const char* kDefaultRouteName = "/";
  std::unique_ptr<StateBase> createState() const override;

  // The nearest navigator (the outermost with rootNavigator); StateError when there is none.
  static NavigatorState& of(BuildContext& context, bool rootNavigator = false);
  static NavigatorState* maybeOf(BuildContext& context, bool rootNavigator = false);
  static runtime::Future<std::any> push(BuildContext& context, RoutePtr route);
  static runtime::Future<std::any> pushNamed(BuildContext& context, const std::string& name,
                                             std::any arguments = {});
  static void pop(BuildContext& context, std::any result = {});
  static bool canPop(BuildContext& context);
  static runtime::Future<bool> maybePop(BuildContext& context, std::any result = {});
};

class NavigatorState : public State<Navigator>,
                       public TickerProviderStateMixin,
                       public WidgetsBindingObserver {
 public:
  NavigatorState();
  ~NavigatorState() override;
  void initState() override;
  void didUpdateWidget(const Navigator& oldWidget) override;
  void dispose() override;
  WidgetPtr build(BuildContext& context) override;

  runtime::Future<std::any> push(RoutePtr route);
  runtime::Future<std::any> pushNamed(const std::string& name, std::any arguments = {});
  // Pushes `route` and removes the current one, which completes with `result`.
  runtime::Future<std::any> pushReplacement(RoutePtr route, std::any result = {});
  // Pushes `route` and removes every route below it until `predicate` holds.
  runtime::Future<std::any> pushAndRemoveUntil(RoutePtr route,
                                               const std::function<bool(Route&)>& predicate);
  void replace(Route& oldRoute, RoutePtr newRoute);
  // Pops the current route. It is marked as leaving before its didPop hook runs.
  void pop(std::any result = {});
  void popUntil(const std::function<bool(Route&)>& predicate);
  // Whether more than one route would remain to show.
  bool canPop() const;
  // Pops unless the route declines or is the only one; answers whether it popped.
  runtime::Future<bool> maybePop(std::any result = {});
  void removeRoute(Route& route);
  void removeRouteBelow(Route& anchor);
  // Called by a route whose exit animation has ended.
  void finalizeRoute(Route& route);

  void didStartUserGesture();
  void didStopUserGesture();
  const std::shared_ptr<ValueNotifier<bool>>& userGestureInProgress() const { return userGesture_; }

  OverlayState* overlay() const;
  // The routes in history order (bottom first), including ones animating out.
  std::vector<Route*> history() const;
  Route* currentRoute() const;
  bool didPopRoute() override;

  // Route queries.
  bool isCurrent(const Route& route) const;
  bool isFirst(const Route& route) const;
  bool isActive(const Route& route) const;

  RoutePtr generateRoute(const RouteSettings& settings);

 private:
  enum class Lifecycle { adding, pushing, idle, popping, removing, disposed };
  struct Entry {
    RoutePtr route;
    Lifecycle state;
    bool present() const {
      return state == Lifecycle::adding || state == Lifecycle::pushing || state == Lifecycle::idle;
    }
  };
  Entry* entryOf(const Route& route);
  const Entry* entryOf(const Route& route) const;
  Route* lastPresentBefore(std::size_t index) const;
  std::size_t indexOf(const Route& route) const;
  void installRoute(const RoutePtr& route);
  // Pushes and answers the entrance animation's future.
  runtime::Future<void> pushInternal(const RoutePtr& route, Route* previous, bool notify);
  void afterHistoryChange();
  std::vector<OverlayEntryPtr> allOverlayEntries() const;
  template <class F>
  void notifyObservers(F f);
  void disposeEntryLater(const RoutePtr& route);

  std::vector<Entry> history_;
  std::shared_ptr<GlobalKey<OverlayState>> overlayKey_;
  std::shared_ptr<ValueNotifier<bool>> userGesture_;
  int gestureCount_ = 0;
  bool disposed_ = false;
};

}  // namespace ui
