/*
 * Keeps a stack of routes, each with a lifecycle state, and mirrors it into an overlay, the
 * routes' hooks and the observers. The static calls find a navigator state from a context and
 * forward to it. A change is written to history_ before the observers hear of it, and
 * afterHistoryChange passes the resulting entries to the overlay. Routes on their way out stay in
 * history_ as popping or removing, so they are still drawn but no longer count as present.
 * finalizeRoute takes them out and has them disposed after a later frame.
 */
#include "platform/ui/navigation/navigator.hpp"

#include <algorithm>

#include "platform/runtime/errors.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"

namespace ui {

// ---- static helpers ----

std::unique_ptr<StateBase> Navigator::createState() const {
  return std::make_unique<NavigatorState>();
}

// The context's own state is considered as well as its ancestors, so a context that belongs to a
// navigator finds that navigator. With rootNavigator the outermost ancestor wins, and the own
// state is the fallback when no navigator lies above it.
NavigatorState* Navigator::maybeOf(BuildContext& context, bool rootNavigator) {
  auto* own = dynamic_cast<NavigatorState*>(context.stateOrNull());
  if (rootNavigator) {
    auto* root = context.findRootAncestorStateOfType<NavigatorState>();
    return root ? root : own;
  }
  return own ? own : context.findAncestorStateOfType<NavigatorState>();
}

NavigatorState& Navigator::of(BuildContext& context, bool rootNavigator) {
  auto* n = maybeOf(context, rootNavigator);
  if (!n)
    throw runtime::StateError(
        "Navigator operation requested with a context that does not include a Navigator");
  return *n;
}

runtime::Future<std::any> Navigator::push(BuildContext& c, RoutePtr route) {
  return of(c).push(std::move(route));
}
runtime::Future<std::any> Navigator::pushNamed(BuildContext& c, const std::string& name,
                                               std::any args) {
  return of(c).pushNamed(name, std::move(args));
}
void Navigator::pop(BuildContext& c, std::any result) { of(c).pop(std::move(result)); }
// Uses maybeOf rather than of, so a context without a navigator answers false instead of throwing.
bool Navigator::canPop(BuildContext& c) {
  auto* n = maybeOf(c);
  return n && n->canPop();
}
runtime::Future<bool> Navigator::maybePop(BuildContext& c, std::any result) {
  return of(c).maybePop(std::move(result));
}

// ---- NavigatorState ----

NavigatorState::NavigatorState() = default;
NavigatorState::~NavigatorState() = default;

void NavigatorState::initState() {
  overlayKey_ = makeGlobalKey<OverlayState>("navigator overlay");
  userGesture_ = std::make_shared<ValueNotifier<bool>>(false);
  for (auto& o : widget().observers) o->navigator_ = this;

  // An initial name that yields no route falls back to the default route. generateRoute has by
  // then also tried onUnknownRoute, so the fallback is reached when both factories gave nothing.
  std::string initial = widget().initialRoute.value_or(Navigator::kDefaultRouteName);
  std::vector<RoutePtr> routes;
  if (widget().onGenerateInitialRoutes) {
    routes = widget().onGenerateInitialRoutes(*this, initial);
  } else if (auto r = generateRoute(RouteSettings{.name = initial})) {
    routes.push_back(r);
  } else if (initial != Navigator::kDefaultRouteName) {
    if (auto home = generateRoute(RouteSettings{.name = std::string(Navigator::kDefaultRouteName)}))
      routes.push_back(home);
  }
  // Null routes are dropped here because installRoute would throw on them.
  routes.erase(std::remove(routes.begin(), routes.end(), nullptr), routes.end());
  Route* previous = nullptr;
  // All routes enter the history before the first hook runs, so a hook that queries the navigator
  // sees the complete initial stack.
  for (auto& r : routes) {
    installRoute(r);
    history_.push_back({r, Lifecycle::adding});
  }
  // Bottom to top, each route learns its predecessor and the predecessor learns its successor. For
  // routes A and B the observers get didPush(A, null) and then didPush(B, A). The entry is looked
  // up after the hooks because they may have changed the history.
  for (auto& r : routes) {
    r->didAdd();
    r->didChangePrevious(previous);
    if (previous) previous->didChangeNext(r.get());
    if (auto* e = entryOf(*r)) e->state = Lifecycle::idle;
    Route* prev = previous;
    notifyObservers([&](NavigatorObserver& o) { o.didPush(*r, prev); });
    previous = r.get();
  }
}

// Detach first, then attach: an observer present in both lists ends up pointing here. In the
// opposite order it would be left with a null navigator.
void NavigatorState::didUpdateWidget(const Navigator& old) {
  for (auto& o : old.observers) o->navigator_ = nullptr;
  for (auto& o : widget().observers) o->navigator_ = this;
}

void NavigatorState::dispose() {
  // Set before anything else so that afterHistoryChange does nothing if a route's dispose leads
  // back into this object. The history is moved out for the same reason: such calls find an empty
  // stack, and the loop below runs over a list that nobody else can change.
  disposed_ = true;
  for (auto& o : widget().observers) o->navigator_ = nullptr;
  auto history = std::move(history_);
  history_.clear();
  for (auto& e : history) {
    try {
      e.route->dispose();
    } catch (...) {
      reportError({std::current_exception(), "widgets library", "while disposing a route"});
    }
  }
}

// The overlay reads initialEntries when its state is created. Later changes reach it through
// rearrange in afterHistoryChange, which finds the state by overlayKey_.
WidgetPtr NavigatorState::build(BuildContext&) {
  return make<Overlay>({.key = overlayKey_, .initialEntries = allOverlayEntries()});
}

OverlayState* NavigatorState::overlay() const {
  return overlayKey_ ? overlayKey_->currentState() : nullptr;
}

std::vector<Route*> NavigatorState::history() const {
  std::vector<Route*> out;
  for (const auto& e : history_) out.push_back(e.route.get());
  return out;
}

// The topmost present route; those animating out above it are passed over.
Route* NavigatorState::currentRoute() const {
  for (auto it = history_.rbegin(); it != history_.rend(); ++it)
    if (it->present()) return it->route.get();
  return nullptr;
}

// The pointer refers into the history_ vector, so an insertion or erasure can invalidate it.
// Callers that run hooks or change the history in between keep a RoutePtr and call this again.
NavigatorState::Entry* NavigatorState::entryOf(const Route& route) {
  for (auto& e : history_)
    if (e.route.get() == &route) return &e;
  return nullptr;
}

const NavigatorState::Entry* NavigatorState::entryOf(const Route& route) const {
  for (const auto& e : history_)
    if (e.route.get() == &route) return &e;
  return nullptr;
}

// Answers history_.size() for a route that is not here. lastPresentBefore accepts that value and
// then searches the whole stack.
std::size_t NavigatorState::indexOf(const Route& route) const {
  for (std::size_t i = 0; i < history_.size(); ++i)
    if (history_[i].route.get() == &route) return i;
  return history_.size();
}

Route* NavigatorState::lastPresentBefore(std::size_t index) const {
  // The index itself is excluded: 2 checks entries 1 and 0, and 0 checks nothing and gives null.
  // The clamp keeps an index beyond the end within the vector.
  for (std::size_t i = std::min(index, history_.size()); i-- > 0;)
    if (history_[i].present()) return history_[i].route.get();
  return nullptr;
}

bool NavigatorState::isCurrent(const Route& route) const { return currentRoute() == &route; }

bool NavigatorState::isFirst(const Route& route) const {
  for (const auto& e : history_)
    if (e.present()) return e.route.get() == &route;
  return false;
}

bool NavigatorState::isActive(const Route& route) const {
  const Entry* e = entryOf(route);
  return e && e->present();
}

// Stops at the second present route. With one present route and one popping above it the answer is
// false, since the popping one is not counted.
bool NavigatorState::canPop() const {
  int present = 0;
  for (const auto& e : history_)
    if (e.present() && ++present > 1) return true;
  return false;
}

// Can return null, when neither factory is set or both decline; callers have to check.
RoutePtr NavigatorState::generateRoute(const RouteSettings& settings) {
  RoutePtr r;
  if (widget().onGenerateRoute) r = widget().onGenerateRoute(settings);
  if (!r && widget().onUnknownRoute) r = widget().onUnknownRoute(settings);
  return r;
}

// The checks come before any change to the route, so a rejected route keeps its navigator_. The
// pointer is set before install so that the hook can already reach its navigator.
void NavigatorState::installRoute(const RoutePtr& route) {
  if (!route) throw runtime::ArgumentError("Navigator: no route given");
  if (route->navigator_ && route->navigator_ != this)
    throw runtime::StateError("The route is already on another navigator");
  if (entryOf(*route)) throw runtime::StateError("The route is already on this navigator");
  route->navigator_ = this;
  route->install();
}

// Popping and removing routes are included, which keeps them on screen during an exit or while a
// new route comes in over them. The order is that of the history, bottom first, as the overlay
// expects.
std::vector<OverlayEntryPtr> NavigatorState::allOverlayEntries() const {
  std::vector<OverlayEntryPtr> out;
  for (const auto& e : history_) {
    if (e.state == Lifecycle::disposed) continue;
    for (const auto& o : e.route->overlayEntries()) out.push_back(o);
  }
  return out;
}

template <class F>
void NavigatorState::notifyObservers(F f) {
  auto observers = widget().observers;  // a callback may rebuild the navigator
  for (auto& o : observers) {
    // Caught per observer, so one that throws does not keep the rest from being told or interrupt
    // the navigation under way.
    try {
      f(*o);
    } catch (...) {
      reportError(
          {std::current_exception(), "widgets library", "while notifying a navigator observer"});
    }
  }
}

void NavigatorState::afterHistoryChange() {
  if (disposed_) return;
  // Before the overlay has been built there is no state to rearrange; build then supplies the
  // entries itself.
  if (auto* o = overlay()) o->rearrange(allOverlayEntries());
  // Copies of the pointers, because changedExternalState may alter history_ and would otherwise
  // upset the iteration or free a route in use.
  std::vector<RoutePtr> routes;
  for (auto& e : history_) routes.push_back(e.route);
  for (auto& r : routes) r->changedExternalState();
}

// Shared by the push variants. The caller works out `previous` beforehand, since the new route is
// itself the current one once it is in the history.
runtime::Future<void> NavigatorState::pushInternal(const RoutePtr& route, Route* previous,
                                                   bool notify) {
  installRoute(route);
  history_.push_back({route, Lifecycle::pushing});
  afterHistoryChange();
  std::weak_ptr<Route> weak = route;
  runtime::Future<void> pushed = route->didPush();
  // The entrance may end after the navigator or the route is gone, hence the alive token and the
  // weak pointer. Only a route still in pushing becomes idle: one popped or replaced during its
  // entrance must not turn present again.
  pushed.onComplete([this, weak, alive = aliveToken()](const std::monostate*, std::exception_ptr) {
    auto a = alive.lock();
    auto r = weak.lock();
    if (!a || !*a || !r) return;
    if (auto* e = entryOf(*r); e && e->state == Lifecycle::pushing) e->state = Lifecycle::idle;
  });
  route->didChangePrevious(previous);
  if (previous) previous->didChangeNext(route.get());
  if (notify) notifyObservers([&](NavigatorObserver& o) { o.didPush(*route, previous); });
  return pushed;
}

// The caller gets the route's popped() future, which concerns its result; the future for the end
// of the entrance is dropped here.
runtime::Future<std::any> NavigatorState::push(RoutePtr route) {
  pushInternal(route, currentRoute(), true);
  return route->popped();
}

runtime::Future<std::any> NavigatorState::pushNamed(const std::string& name, std::any arguments) {
  RoutePtr r = generateRoute(RouteSettings{.name = name, .arguments = std::move(arguments)});
  if (!r)
    throw runtime::StateError("Could not find a generator for route " +
                              RouteSettings{.name = name}.toString());
  return push(std::move(r));
}

// With A, B and a new C, B is marked removing, C gets A as its previous route and the history is
// A, B, C. When C's entrance completes, finalizeRoute takes B out and leaves A, C. Observers get a
// single didReplace, which is why pushInternal is told not to send didPush.
runtime::Future<std::any> NavigatorState::pushReplacement(RoutePtr route, std::any result) {
  Route* old = currentRoute();
  RoutePtr oldRef = old ? entryOf(*old)->route : nullptr;
  if (oldRef) entryOf(*oldRef)->state = Lifecycle::removing;
  Route* previous = oldRef ? lastPresentBefore(indexOf(*oldRef)) : nullptr;
  // The old route stays visible under the new one until the new one has come in.
  std::weak_ptr<Route> weakOld = oldRef;
  pushInternal(route, previous, false)
      .onComplete([this, weakOld, alive = aliveToken()](const std::monostate*, std::exception_ptr) {
        auto a = alive.lock();
        if (!a || !*a) return;
        if (auto o = weakOld.lock()) finalizeRoute(*o);
      });
  if (oldRef) oldRef->didComplete(result);
  notifyObservers([&](NavigatorObserver& o) { o.didReplace(route.get(), oldRef.get()); });
  return route->popped();
}

// Collects from the top down until the predicate accepts a route. With A, B, C and a predicate
// that accepts A, C and B are marked removing and the new route gets A as its previous. They stay
// underneath until the entrance completes, and the callback's copy of the list keeps them alive
// until then. Observers hear didPush first, then didRemove for C and for B, both with A as the
// route below.
runtime::Future<std::any> NavigatorState::pushAndRemoveUntil(
    RoutePtr route, const std::function<bool(Route&)>& predicate) {
  std::vector<RoutePtr> removed;
  for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
    if (!it->present()) continue;
    if (predicate(*it->route)) break;
    removed.push_back(it->route);
  }
  for (auto& r : removed) entryOf(*r)->state = Lifecycle::removing;
  Route* previous = currentRoute();
  pushInternal(route, previous, true)
      .onComplete([this, removed, alive = aliveToken()](const std::monostate*, std::exception_ptr) {
        auto a = alive.lock();
        if (!a || !*a) return;
        for (auto& r : removed) finalizeRoute(*r);
      });
  for (auto& r : removed) {
    Route* below = lastPresentBefore(indexOf(*r));
    r->didComplete({});
    notifyObservers([&](NavigatorObserver& o) { o.didRemove(*r, below); });
  }
  return route->popped();
}

// The new route goes in directly above the old one and is idle at once, without didPush. Replacing
// B by D in A, B, C gives A, B, D, C, and finalizeRoute then leaves A, D, C. The insertion may
// move the entries, so the old one is looked up again afterwards.
void NavigatorState::replace(Route& oldRoute, RoutePtr newRoute) {
  Entry* e = entryOf(oldRoute);
  if (!e) throw runtime::ArgumentError("replace: the old route is not on this navigator");
  RoutePtr oldRef = e->route;
  std::size_t index = indexOf(oldRoute);
  installRoute(newRoute);
  history_.insert(history_.begin() + static_cast<std::ptrdiff_t>(index + 1),
                  Entry{newRoute, Lifecycle::idle});
  entryOf(*oldRef)->state = Lifecycle::removing;
  newRoute->didReplace(oldRef.get());
  Route* previous = lastPresentBefore(index);
  newRoute->didChangePrevious(previous);
  if (previous) previous->didChangeNext(newRoute.get());
  oldRef->didComplete({});
  notifyObservers([&](NavigatorObserver& o) { o.didReplace(newRoute.get(), oldRef.get()); });
  finalizeRoute(*oldRef);
  afterHistoryChange();
}

void NavigatorState::pop(std::any result) {
  Route* top = currentRoute();
  if (!top) return;
  // An owning copy: finalizeRoute below may erase the entry while the route is still needed.
  RoutePtr route = entryOf(*top)->route;
  // Leaving first: inside didPop the route no longer counts for canPop.
  entryOf(*route)->state = Lifecycle::popping;
  bool handled = false;
  try {
    handled = route->didPop(result);
  } catch (...) {
    // A throwing didPop leaves the route on the stack, so it has to count as present again before
    // the exception goes on.
    if (auto* e = entryOf(*route)) e->state = Lifecycle::idle;
    throw;
  }
  Entry* e = entryOf(*route);
  // The route kept itself. The state is reset only if it is still popping, because didPop may have
  // moved the entry on or taken it out.
  if (!handled) {
    if (e && e->state == Lifecycle::popping) e->state = Lifecycle::idle;
    return;
  }
  Route* previous = lastPresentBefore(indexOf(*route));
  if (previous) previous->didPopNext(route.get());
  notifyObservers([&](NavigatorObserver& o) { o.didPop(*route, previous); });
  // A route that is not finished yet stays in the history as popping and is drawn until
  // finalizeRoute is called for it.
  if (route->finishedWhenPopped()) finalizeRoute(*route);
  afterHistoryChange();
}

// If the predicate accepts none of the routes, popping goes on until no present route is left or
// one refuses to go.
void NavigatorState::popUntil(const std::function<bool(Route&)>& predicate) {
  while (Route* r = currentRoute()) {
    if (predicate(*r)) return;
    std::size_t before = history_.size();
    Lifecycle was = entryOf(*r)->state;
    pop();
    // A route that keeps itself (didPop false) would loop forever.
    if (currentRoute() == r && history_.size() == before && entryOf(*r)->state == was) return;
  }
}

// The result tells whether the request was dealt with, not whether a route left: doNotPop also
// answers true. False means that there was no route or that it let the request bubble.
runtime::Future<bool> NavigatorState::maybePop(std::any result) {
  Route* top = currentRoute();
  if (!top) return runtime::Future<bool>::value(false);
  switch (top->willPop()) {
    case RoutePopDisposition::bubble:
      return runtime::Future<bool>::value(false);
    case RoutePopDisposition::doNotPop:
      return runtime::Future<bool>::value(true);
    case RoutePopDisposition::pop:
      break;
  }
  pop(std::move(result));
  return runtime::Future<bool>::value(true);
}

void NavigatorState::removeRoute(Route& route) {
  Entry* e = entryOf(route);
  if (!e) throw runtime::ArgumentError("removeRoute: the route is not on this navigator");
  RoutePtr ref = e->route;
  // Has to be read before the entry is marked removing, after which the route can no longer be
  // current.
  bool wasCurrent = isCurrent(route);
  Route* previous = lastPresentBefore(indexOf(route));
  e->state = Lifecycle::removing;
  ref->didComplete({});
  notifyObservers([&](NavigatorObserver& o) { o.didRemove(*ref, previous); });
  finalizeRoute(*ref);
  if (wasCurrent) {
    if (Route* now = currentRoute()) now->didPopNext(ref.get());
  }
  // Tell the neighbours about their new neighbours.
  Route* now = currentRoute();
  if (now) now->didChangeNext(nullptr);
  afterHistoryChange();
}

void NavigatorState::removeRouteBelow(Route& anchor) {
  std::size_t i = indexOf(anchor);
  Route* below = lastPresentBefore(i);
  if (!below) throw runtime::StateError("removeRouteBelow: there is no route below");
  removeRoute(*below);
}

// May be called more than once for a route: once the entry is gone, later calls return at the
// check below.
void NavigatorState::finalizeRoute(Route& route) {
  Entry* e = entryOf(route);
  if (!e || e->state == Lifecycle::disposed) return;
  RoutePtr ref = e->route;
  std::size_t index = indexOf(route);
  e->state = Lifecycle::disposed;
  history_.erase(std::remove_if(history_.begin(), history_.end(),
                                [&](const Entry& x) { return x.route == ref; }),
                 history_.end());
  // The route below now has a new neighbour above it (or none).
  if (Route* below = lastPresentBefore(index)) {
    Route* above = nullptr;
    // After the erasure, `index` is where the former upper neighbour now sits. Taking B at index 1
    // out of A, B, C leaves A, C; the search starts at 1, finds C, and A is told that C comes
    // next.
    for (std::size_t i = index; i < history_.size(); ++i)
      if (history_[i].present()) {
        above = history_[i].route.get();
        break;
      }
    below->didChangeNext(above);
  }
  afterHistoryChange();
  disposeEntryLater(ref);
}

void NavigatorState::disposeEntryLater(const RoutePtr& route) {
  // The route's overlay entries leave the tree in the next frame; its resources (the animation
  // controller) go after that frame, outside the notification that ended the route.
  SchedulerBinding::instance().addPostFrameCallback([route](runtime::Duration) {
    try {
      route->dispose();
    } catch (...) {
      reportError({std::current_exception(), "widgets library", "while disposing a route"});
    }
  });
  // Post-frame callbacks wait for a frame, so one is requested; on an idle screen the disposal
  // could otherwise be put off indefinitely.
  SchedulerBinding::instance().scheduleFrame();
}

// Gestures may overlap, so they are counted. Two starts and two stops give one start notice, at
// count 1, and one stop notice, when the count is back at 0.
void NavigatorState::didStartUserGesture() {
  if (++gestureCount_ != 1) return;
  userGesture_->setValue(true);
  Route* route = currentRoute();
  if (!route) return;
  Route* previous = lastPresentBefore(indexOf(*route));
  notifyObservers([&](NavigatorObserver& o) { o.didStartUserGesture(*route, previous); });
}

void NavigatorState::didStopUserGesture() {
  // A stop without a matching start is ignored, which keeps the count from going negative.
  if (gestureCount_ == 0 || --gestureCount_ != 0) return;
  userGesture_->setValue(false);
  notifyObservers([](NavigatorObserver& o) { o.didStopUserGesture(); });
}

// False leaves the request unhandled. A route that answers doNotPop still yields true, so the
// request counts as consumed although nothing was popped. willPop is asked here and once more
// inside maybePop.
bool NavigatorState::didPopRoute() {
  Route* top = currentRoute();
  if (!top || top->willPop() == RoutePopDisposition::bubble) return false;
  maybePop();
  return true;
}

}  // namespace ui
