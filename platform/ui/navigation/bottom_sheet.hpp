#pragma once
// A sheet that slides up from the bottom over a barrier, sized to its content (at most 9/16 of
// the screen unless scroll-controlled), and can be dragged down to close.
#include <any>
#include <optional>

#include "platform/ui/navigation/modal_route.hpp"
#include "platform/ui/widgets/builder.hpp"

namespace ui {

struct ModalBottomSheetArgs {
  WidgetBuilder builder = {};
  std::optional<Color> backgroundColor = {};  // none: the theme's canvas colour
  std::optional<Color> barrierColor = {};     // none: black at 54 percent
  std::optional<BorderRadius> borderRadius = {};
  bool isScrollControlled = false;
  bool isDismissible = true;
  bool enableDrag = true;
  bool useRootNavigator = false;
  RouteSettings routeSettings = {};
};

class ModalBottomSheetRoute : public PopupRoute {
 public:
  explicit ModalBottomSheetRoute(ModalBottomSheetArgs a);
  static constexpr runtime::Duration kEnterDuration = runtime::milliseconds(250);
  static constexpr runtime::Duration kExitDuration = runtime::milliseconds(200);
  runtime::Duration transitionDuration() const override { return kEnterDuration; }
  runtime::Duration reverseTransitionDuration() const override { return kExitDuration; }
  bool barrierDismissible() const override { return args_.isDismissible; }
  std::optional<Color> barrierColor() const override;
  WidgetPtr buildPage(BuildContext& c, const AnimationPtr& a, const AnimationPtr& s) override;
  const ModalBottomSheetArgs& args() const { return args_; }

 private:
  ModalBottomSheetArgs args_;
};

runtime::Future<std::any> showModalBottomSheet(BuildContext& context, ModalBottomSheetArgs args);

}  // namespace ui
