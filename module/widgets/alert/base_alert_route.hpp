#pragma once

#include <functional>

#include "platform/ui/navigation/modal_route.hpp"

namespace app {

using AlertPageBuilder =
    std::function<ui::WidgetPtr(ui::BuildContext& context, const ui::AnimationPtr& animation)>;

struct BaseAlertRouteArgs {
  AlertPageBuilder pageBuilder = {};
  ui::RouteSettings settings = {};
  // The toolkit's black at 26 percent.
  ui::Color barrierColor{0x42000000};
};

// The route of a slide-up alert: a modal popup over a dismissible barrier with a 200 ms
// transition. All visible movement comes from the page itself. When it was the module's first
// page (over the blank page) and goes away, it ends the page's tracking and, 200 ms later, asks
// the host to close its page without animation.
class BaseAlertRoute : public ui::PopupRoute {
 public:
  explicit BaseAlertRoute(BaseAlertRouteArgs args);

  runtime::Duration transitionDuration() const override { return runtime::milliseconds(200); }
  bool barrierDismissible() const override { return true; }
  std::optional<ui::Color> barrierColor() const override { return args_.barrierColor; }
  std::optional<std::string> barrierLabel() const override { return std::nullopt; }
  ui::WidgetPtr buildPage(ui::BuildContext& context, const ui::AnimationPtr& animation,
                          const ui::AnimationPtr& secondaryAnimation) override;
  ui::WidgetPtr buildTransitions(ui::BuildContext& context, const ui::AnimationPtr& animation,
                                 const ui::AnimationPtr& secondaryAnimation,
                                 const ui::WidgetPtr& child) override;
  bool didPop(const std::any& result) override;

 private:
  BaseAlertRouteArgs args_;
};

}  // namespace app
