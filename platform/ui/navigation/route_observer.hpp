#pragma once
// Tells subscribed objects (usually page states) when routes are pushed above or popped off
// their route.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/ui/navigation/modal_route.hpp"
#include "platform/ui/navigation/navigator.hpp"

namespace ui {

class RouteAware {
 public:
  virtual ~RouteAware() = default;
  // A route above this one was popped: this one shows again.
  virtual void didPopNext() {}
  // This route was pushed.
  virtual void didPush() {}
  // This route was popped.
  virtual void didPop() {}
  // A route was pushed above this one.
  virtual void didPushNext() {}
};

template <class R = ModalRoute>
class RouteObserver : public NavigatorObserver {
 public:
  // Subscribers unsubscribe in their dispose.
  void subscribe(RouteAware* aware, R& route) {
    auto& list = subscribers_[&route];
    if (std::find(list.begin(), list.end(), aware) != list.end()) return;
    list.push_back(aware);
    aware->didPush();
  }
  void unsubscribe(RouteAware* aware) {
    for (auto it = subscribers_.begin(); it != subscribers_.end();) {
      auto& v = it->second;
      v.erase(std::remove(v.begin(), v.end(), aware), v.end());
      it = v.empty() ? subscribers_.erase(it) : std::next(it);
    }
  }
  std::size_t subscriberCount(const R& route) const {
    auto it = subscribers_.find(&route);
    return it == subscribers_.end() ? 0 : it->second.size();
  }

  void didPop(Route& route, Route* previousRoute) override {
    auto* r = dynamic_cast<R*>(&route);
    auto* p = dynamic_cast<R*>(previousRoute);
    if (r && p) {
      for (auto* s : copyOf(p)) s->didPopNext();
    }
    if (r) {
      for (auto* s : copyOf(r)) s->didPop();
    }
  }
  void didPush(Route& route, Route* previousRoute) override {
    auto* r = dynamic_cast<R*>(&route);
    auto* p = dynamic_cast<R*>(previousRoute);
    if (r && p) {
      for (auto* s : copyOf(p)) s->didPushNext();
    }
  }

 private:
  std::vector<RouteAware*> copyOf(const R* route) const {
    auto it = subscribers_.find(route);
    return it == subscribers_.end() ? std::vector<RouteAware*>{} : it->second;
  }
  std::map<const R*, std::vector<RouteAware*>> subscribers_;
};

}  // namespace ui
