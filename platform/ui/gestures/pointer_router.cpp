/*
 * Delivers each event first to the handlers of its pointer, then to the global ones, localised by
 * each route's own transform. Handlers may add or remove routes while the walk runs, and one that
 * throws is reported without stopping the rest.
 */
#include "platform/ui/gestures/pointer_router.hpp"

#include <algorithm>

#include "platform/ui/foundation/error_reporting.hpp"

namespace ui {

// Both kinds of route draw ids from one counter, so an id is never shared between them.
int PointerRouter::addRoute(int pointer, Handler handler, Matrix4 transform) {
  int id = nextId_++;
  routes_[pointer].push_back({id, std::move(handler), transform});
  return id;
}

void PointerRouter::removeRoute(int pointer, int id) {
  auto it = routes_.find(pointer);
  if (it == routes_.end()) return;
  auto& v = it->second;
  v.erase(std::remove_if(v.begin(), v.end(), [id](const Route& r) { return r.id == id; }), v.end());
  // Dropping the empty list invalidates iterators to it, which is why route() looks the pointer up
  // again for each id.
  if (v.empty()) routes_.erase(it);
}

int PointerRouter::addGlobalRoute(Handler handler) {
  int id = nextId_++;
  global_.push_back({id, std::move(handler), {}});
  return id;
}

void PointerRouter::removeGlobalRoute(int id) {
  global_.erase(
      std::remove_if(global_.begin(), global_.end(), [id](const Route& r) { return r.id == id; }),
      global_.end());
}

std::size_t PointerRouter::routeCount(int pointer) const {
  auto it = routes_.find(pointer);
  return it == routes_.end() ? 0 : it->second.size();
}

void PointerRouter::route(const PointerEvent& event) {
  auto dispatch = [&](const Route& r) {
    try {
      r.handler(event.transformed(r.transform));
    } catch (...) {
      reportError({std::current_exception(), "gesture library", "while routing a pointer event"});
    }
  };
  auto it = routes_.find(event.pointer);
  if (it != routes_.end()) {
    // Only ids are snapshotted. With routes 1, 2 and 3, if handler 1 removes 2 and adds 4, then 3
    // still runs, 2 is not found and 4 is not in the list.
    std::vector<int> ids;
    for (const auto& r : it->second) ids.push_back(r.id);
    for (int id : ids) {
      auto cur = routes_.find(event.pointer);
      if (cur == routes_.end()) break;
      auto r = std::find_if(cur->second.begin(), cur->second.end(),
                            [id](const Route& x) { return x.id == id; });
      if (r == cur->second.end()) continue;
      Route copy = *r;  // the handler may remove its own route
      dispatch(copy);
    }
  }
  auto global = global_;
  for (const auto& r : global) {
    if (std::none_of(global_.begin(), global_.end(), [&](const Route& x) { return x.id == r.id; }))
      continue;
    dispatch(r);
  }
}

}  // namespace ui
