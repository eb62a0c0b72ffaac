#pragma once

#include <optional>
#include <string>

#include "module/widgets/alert/nmb_alert_height_type.hpp"
#include "platform/ui/navigation/modal_route.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/scrolling/axis_direction.hpp"
#include "platform/ui/text/paragraph.hpp"

namespace app {

class NMBAlert;

struct CommonAlertOptions {
  std::string title = {};
  ui::TextAlign textAlign = ui::TextAlign::center;
  ui::WidgetPtr child = {};
};

struct BaseAlertOptions {
  NMBAlertHeightType heightType = NMBAlertHeightType::auto_;
};

struct SlideTransitionOptions {
  std::optional<ui::Color> backgroundColor = {};  // none: the palette's neutral8
  ui::AxisDirection direction = ui::AxisDirection::left;
};

class NMBAlertManager {
 public:
  // Shows `alert`: in place of the content of the alert that holds `context` when there is one
  // in an alert route, else in a new slide-up route on the root navigator. Does not wait for it
  // to close.
  static void show(ui::BuildContext& context, std::shared_ptr<const NMBAlert> alert);
  // A title (optional), a message and an optional child over a bar of actions.
  static void showCommonAlert(ui::WidgetList actions, ui::BuildContext& context,
                              std::string message, CommonAlertOptions options = {});
  // `child` over a bar of actions.
  static void showBaseAlert(ui::WidgetList actions, ui::WidgetPtr child, ui::BuildContext& context,
                            BaseAlertOptions options = {});

  // The page of a slide-up route: the child at the bottom centre, sliding from one child height
  // below its place to its place as the animation runs from 0 to 1 (no curve).
  static ui::WidgetPtr builderAlert(ui::WidgetPtr child, const ui::AnimationPtr& animation);
  // The card of an alert: rounded top corners, `backgroundColor` (none: neutral8), and every
  // new child sliding in sideways over 200 ms.
  static ui::WidgetPtr slideTransitionAnimation(ui::WidgetPtr child, ui::BuildContext& context,
                                                SlideTransitionOptions options = {});
  // The card's colour when none is given: what a see-through content of the card lets show.
  static ui::Color defaultCardColor(ui::BuildContext& context);
};

}  // namespace app
