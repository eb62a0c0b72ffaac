#pragma once
// Sends each pointer's events to the handlers registered for that pointer.
#include <functional>
#include <map>
#include <vector>

#include "platform/ui/gestures/pointer_event.hpp"

namespace ui {

class PointerRouter {
 public:
  using Handler = std::function<void(const PointerEvent&)>;
  // Answers an id that removes the route.
  int addRoute(int pointer, Handler handler, Matrix4 transform = {});
  void removeRoute(int pointer, int id);
  int addGlobalRoute(Handler handler);
  void removeGlobalRoute(int id);
  // Handlers added during the walk do not see this event; removed ones are skipped.
  void route(const PointerEvent& event);
  std::size_t routeCount(int pointer) const;

 private:
  struct Route {
    int id;
    Handler handler;
    Matrix4 transform;
  };
  std::map<int, std::vector<Route>> routes_;
  std::vector<Route> global_;
  int nextId_ = 1;
};

}  // namespace ui
