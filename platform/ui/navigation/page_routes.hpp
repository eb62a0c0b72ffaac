#pragma once
// Ready-made routes: pages built by functions, the side-sliding page with its back swipe, the
// upward-fading page, and popup dialogs.
#include <any>
#include <functional>
#include <optional>

#include "platform/ui/navigation/modal_route.hpp"
#include "platform/ui/widgets/builder.hpp"

namespace ui {

using RoutePageBuilder = std::function<WidgetPtr(BuildContext&, const AnimationPtr& animation,
                                                 const AnimationPtr& secondaryAnimation)>;
using RouteTransitionsBuilder =
    std::function<WidgetPtr(BuildContext&, const AnimationPtr& animation,
                            const AnimationPtr& secondaryAnimation, const WidgetPtr& child)>;

struct PageRouteBuilderArgs {
  RouteSettings settings = {};
  RoutePageBuilder pageBuilder = {};
  RouteTransitionsBuilder transitionsBuilder = {};  // none: the page as it is
  runtime::Duration transitionDuration = runtime::milliseconds(300);
  std::optional<runtime::Duration> reverseTransitionDuration = {};
  bool opaque = true;
  bool barrierDismissible = false;
  std::optional<Color> barrierColor = {};
  bool maintainState = true;
  bool fullscreenDialog = false;
};
class PageRouteBuilder : public PageRoute {
 public:
  explicit PageRouteBuilder(PageRouteBuilderArgs a);
  runtime::Duration transitionDuration() const override { return args_.transitionDuration; }
  runtime::Duration reverseTransitionDuration() const override {
    return args_.reverseTransitionDuration.value_or(args_.transitionDuration);
  }
  bool opaque() const override { return args_.opaque; }
  bool barrierDismissible() const override { return args_.barrierDismissible; }
  std::optional<Color> barrierColor() const override { return args_.barrierColor; }
  bool maintainState() const override { return args_.maintainState; }
  WidgetPtr buildPage(BuildContext& c, const AnimationPtr& a, const AnimationPtr& s) override;
  WidgetPtr buildTransitions(BuildContext& c, const AnimationPtr& a, const AnimationPtr& s,
                             const WidgetPtr& child) override;

 private:
  PageRouteBuilderArgs args_;
};

struct PageRouteArgs {
  WidgetBuilder builder = {};
  RouteSettings settings = {};
  bool maintainState = true;
  bool fullscreenDialog = false;
};

// The iOS-style page: slides in from the right edge over 500 ms while the page below moves a
// third of the way left; a drag from the left edge takes it back (the back swipe).
class CupertinoPageRoute : public PageRoute {
 public:
  explicit CupertinoPageRoute(PageRouteArgs a);
  static constexpr runtime::Duration kTransitionDuration = runtime::milliseconds(500);
  // Width of the strip at the left edge where the back swipe starts.
  static constexpr double kBackGestureWidth = 20.0;
  runtime::Duration transitionDuration() const override { return kTransitionDuration; }
  bool maintainState() const override { return maintainState_; }
  WidgetPtr buildPage(BuildContext& c, const AnimationPtr& a, const AnimationPtr& s) override;
  WidgetPtr buildTransitions(BuildContext& c, const AnimationPtr& a, const AnimationPtr& s,
                             const WidgetPtr& child) override;
  // Whether a back swipe may start now (not first, not a dialog, not animating, nobody else
  // swiping).
  bool backGestureEnabled() const;

 private:
  WidgetBuilder builder_;
  bool maintainState_;
};

// The toolkit's default page: fades in while rising a quarter of its height, over 300 ms.
class MaterialPageRoute : public PageRoute {
 public:
  explicit MaterialPageRoute(PageRouteArgs a);
  runtime::Duration transitionDuration() const override { return runtime::milliseconds(300); }
  bool maintainState() const override { return maintainState_; }
  WidgetPtr buildPage(BuildContext& c, const AnimationPtr& a, const AnimationPtr& s) override;
  WidgetPtr buildTransitions(BuildContext& c, const AnimationPtr& a, const AnimationPtr& s,
                             const WidgetPtr& child) override;

 private:
  WidgetBuilder builder_;
  bool maintainState_;
};

struct RawDialogRouteArgs {
  RoutePageBuilder pageBuilder = {};
  bool barrierDismissible = true;
  std::optional<Color> barrierColor = Color(0x80000000);
  std::optional<std::string> barrierLabel = {};
  runtime::Duration transitionDuration = runtime::milliseconds(200);
  RouteTransitionsBuilder transitionBuilder = {};  // none: a linear fade
  RouteSettings settings = {};
};
// A popup dialog: the page over a (dismissible) barrier, by default fading in.
class RawDialogRoute : public PopupRoute {
 public:
  explicit RawDialogRoute(RawDialogRouteArgs a);
  runtime::Duration transitionDuration() const override { return args_.transitionDuration; }
  bool barrierDismissible() const override { return args_.barrierDismissible; }
  std::optional<Color> barrierColor() const override { return args_.barrierColor; }
  std::optional<std::string> barrierLabel() const override { return args_.barrierLabel; }
  WidgetPtr buildPage(BuildContext& c, const AnimationPtr& a, const AnimationPtr& s) override;
  WidgetPtr buildTransitions(BuildContext& c, const AnimationPtr& a, const AnimationPtr& s,
                             const WidgetPtr& child) override;

 private:
  RawDialogRouteArgs args_;
};

struct GeneralDialogArgs {
  RoutePageBuilder pageBuilder = {};
  bool barrierDismissible = false;
  std::optional<std::string> barrierLabel = {};
  Color barrierColor{0x80000000};
  runtime::Duration transitionDuration = runtime::milliseconds(200);
  RouteTransitionsBuilder transitionBuilder = {};
  bool useRootNavigator = true;
  RouteSettings routeSettings = {};
};
// Pushes a RawDialogRoute on the (root) navigator of the context.
runtime::Future<std::any> showGeneralDialog(BuildContext& context, GeneralDialogArgs args);

}  // namespace ui
