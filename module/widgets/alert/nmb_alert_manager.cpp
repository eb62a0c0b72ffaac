/*
 * Puts alerts on screen, either by swapping the content of an alert that already surrounds the
 * caller or by pushing a new route. showCommonAlert and showBaseAlert each build a content widget,
 * wrap it in an NMBAlert and hand it to show, which chooses between the two ways. A pushed route
 * gets its page from builderAlert, which slides the alert up from the bottom edge.
 * slideTransitionAnimation works at another level: it animates a change of child inside a card,
 * not the arrival of a route.
 */
#include "module/widgets/alert/nmb_alert_manager.hpp"

#include "module/main/app_globals.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/alert/base_alert_route.hpp"
#include "module/widgets/alert/nmb_alert.hpp"
#include "module/widgets/alert/nmb_base_alert_content.hpp"
#include "module/widgets/alert/nmb_common_alert_content.hpp"
#include "module/widgets/alert/nmb_slide_transition.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/animation/tween.hpp"
#include "platform/ui/navigation/animated_switcher.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/navigation/transitions.hpp"
#include "platform/ui/widgets/basic.hpp"

namespace app {

namespace {

constexpr runtime::Duration kSwapDuration = runtime::milliseconds(200);

// The nearest enclosing state that can swap its alert content in place.
NMBAlertAbstractState* enclosingAlertState(ui::BuildContext& context) {
  // Stays null when no NMBAlert encloses the context, and also when the nearest one has a state of
  // another kind. The walk ends at the first NMBAlert either way, so an alert further out is not
  // considered.
  NMBAlertAbstractState* found = nullptr;
  context.visitAncestorElements([&](ui::Element& element) {
    if (!dynamic_cast<const NMBAlert*>(&element.widget())) return true;
    found = dynamic_cast<NMBAlertAbstractState*>(element.stateOrNull());
    return false;
  });
  return found;
}

// The barrier behind the alert is black at 40 percent opacity.
ui::RoutePtr alertRoute(AlertPageBuilder builder) {
  return std::make_shared<BaseAlertRoute>(BaseAlertRouteArgs{
      .pageBuilder = std::move(builder),
      .barrierColor = ui::Color::fromRGBO(0, 0, 0, 0.4),
  });
}

void navigatorAlertRouter(AlertPageBuilder builder) {
  ui::NavigatorState* navigator = navigatorKey()->currentState();
  // Without a mounted navigator the call throws before a route is made, so callers must not show
  // an alert before the module's navigator is up.
  if (!navigator) throw runtime::StateError("the module's navigator is not mounted");
  navigator->push(alertRoute(std::move(builder)));  // its result is not awaited
}

}  // namespace

void NMBAlertManager::show(ui::BuildContext& context, std::shared_ptr<const NMBAlert> alert) {
  // Both tests are needed: an NMBAlert placed directly in an ordinary page has a state to find,
  // but its route is no BaseAlertRoute, so the new alert gets its own route. The alert is moved
  // only inside the taken branch and is still whole for the push below.
  if (NMBAlertAbstractState* state = enclosingAlertState(context);
      state && dynamic_cast<BaseAlertRoute*>(ui::ModalRoute::of(context))) {
    state->updateChild(std::move(alert));
    return;
  }
  // The builder holds its own shared pointer and passes on a copy at each call, so it can build
  // the page repeatedly with the same alert.
  navigatorAlertRouter([alert](ui::BuildContext&, const ui::AnimationPtr& animation) {
    return builderAlert(alert, animation);
  });
}

void NMBAlertManager::showCommonAlert(ui::WidgetList actions, ui::BuildContext& context,
                                      std::string message, CommonAlertOptions options) {
  auto content = ui::make<NMBCommonAlertContent>({
      .title = std::move(options.title),
      .message = std::move(message),
      .textAlign = options.textAlign,
      .child = std::move(options.child),
      .actions = std::move(actions),
      .heightType = NMBAlertHeightType::auto_,
  });
  show(context, std::make_shared<NMBAlert>(content));
}

void NMBAlertManager::showBaseAlert(ui::WidgetList actions, ui::WidgetPtr child,
                                    ui::BuildContext& context, BaseAlertOptions options) {
  auto content = ui::make<NMBBaseAlertContent>({
      .child = std::move(child),
      .actions = std::move(actions),
      .heightType = options.heightType,
  });
  show(context, std::make_shared<NMBAlert>(content));
}

ui::WidgetPtr NMBAlertManager::builderAlert(ui::WidgetPtr child,
                                            const ui::AnimationPtr& animation) {
  // Offsets count in heights of the child: at 0.25 the offset is (0, 0.75), so a 400-tall alert
  // sits 300 below its final place.
  auto position = ui::Tween<ui::Offset>(ui::Offset(0, 1), ui::Offset(0, 0)).animate(animation);
  return ui::make<ui::Align>({
      .alignment = ui::Alignment::bottomCenter(),
      .child = ui::make<ui::SlideTransition>({.position = position, .child = std::move(child)}),
  });
}

ui::WidgetPtr NMBAlertManager::slideTransitionAnimation(ui::WidgetPtr child,
                                                        ui::BuildContext& context,
                                                        SlideTransitionOptions options) {
  const ui::Color color = options.backgroundColor.value_or(defaultCardColor(context));
  // Copied out so that the transition builder captures it by value; options no longer exists when
  // the switcher calls the builder later.
  const ui::AxisDirection direction = options.direction;
  auto switcher = ui::make<ui::AnimatedSwitcher>({
      .child = std::move(child),
      .duration = kSwapDuration,
      .transitionBuilder =
          [direction](const ui::WidgetPtr& c, const std::shared_ptr<ui::Animation<double>>& a) {
            return ui::make<NMBSlideTransition>(
                {.animation = a, .direction = direction, .child = c});
          },
  });
  // The colour changes at once (no animation), the corners are clipped anti-aliased.
  return ui::make<ui::ClipRRect>(
      {.borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(12)),
       .clipBehavior = ui::Clip::antiAlias,
       .child = ui::make<ui::ColoredBox>({.color = color, .child = switcher})});
}

ui::Color NMBAlertManager::defaultCardColor(ui::BuildContext& context) {
  return NMBColors::current(context).neutral8;
}

}  // namespace app
