#pragma once

#include "platform/ui/navigation/route_observer.hpp"

namespace app {

// The module's route observer: drives page-flow tracking from named routes and tells the host
// whether its own back swipe may act.
class NMBRouteObserver : public ui::RouteObserver<ui::ModalRoute> {
 public:
  void didPush(ui::Route& route, ui::Route* previousRoute) override;
  void didPop(ui::Route& route, ui::Route* previousRoute) override;
  void didRemove(ui::Route& route, ui::Route* previousRoute) override;
  void didReplace(ui::Route* newRoute, ui::Route* oldRoute) override;
  void didStartUserGesture(ui::Route& route, ui::Route* previousRoute) override;
  void didStopUserGesture() override;

  // Sends "page.setIsEnabledPopGestureRecognizer": "true" only while the navigator cannot pop
  // and no blank page is mounted.
  static void updateBackSwipeSwitch();
};

}  // namespace app
