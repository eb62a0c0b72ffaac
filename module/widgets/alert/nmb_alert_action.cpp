/*
 * Builds a tappable cell for an alert's action bar. The style picks a title colour from the
 * palette, which is checked for contrast when a backdrop is given; the label is then padded,
 * centred and wrapped in the splash control that handles the tap.
 */
#include "module/widgets/alert/nmb_alert_action.hpp"

#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/ui/readable_color.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/splash/nmb_splash_control_widget.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

std::string toString(NMBAlertActionStyle style) {
  switch (style) {
    case NMBAlertActionStyle::cancel:
      return "NMBAlertActionStyle.cancel";
    case NMBAlertActionStyle::confirm:
      return "NMBAlertActionStyle.confirm";
    case NMBAlertActionStyle::destructive:
      return "NMBAlertActionStyle.destructive";
    case NMBAlertActionStyle::normal:
      return "NMBAlertActionStyle.normal";
    case NMBAlertActionStyle::shotDown:
      return "NMBAlertActionStyle.shotDown";
  }
  return "NMBAlertActionStyle.normal";
}

ui::Color titleColor(NMBAlertActionStyle style, const NMBColors& colors) {
  switch (style) {
    case NMBAlertActionStyle::destructive:
      return colors.redDeep;
    case NMBAlertActionStyle::confirm:
      return colors.greenBright;
    // A fixed colour, the same in every palette.
    case NMBAlertActionStyle::shotDown:
      return ui::Color(0xFFFFAC2D);
    case NMBAlertActionStyle::normal:
    case NMBAlertActionStyle::cancel:
      break;
  }
  return colors.neutral3;
}

ui::WidgetPtr NMBAlertAction::build(ui::BuildContext& context) const {
  const NMBColors& colors = NMBColors::current(context);
  const ui::Color background = backgroundColor.value_or(ui::Color(0x00000000));
  ui::Color color = titleColor(style, colors);
  // The cell's own colour is blended onto the backdrop first, because contrast must be measured
  // against what really shows. A transparent cell leaves just the backdrop.
  if (backdrop) color = readableOn(color, ui::Color::alphaBlend(background, *backdrop));
  ui::WidgetPtr label =
      title ? ui::make<ui::Text>(*title, {.style = NMBTextStyles::p3(color)}) : child;
  // A given padding replaces the safe-area inset and is not added to it.
  auto box = ui::make<ui::Padding>(
      {.padding = padding.value_or(ui::EdgeInsets::only({.bottom = Utils::padding().bottom})),
       .child = ui::make<ui::Center>({.child = label})});
  // Stays empty when the action is disabled. Otherwise it holds its own copy of the callback, so
  // it does not rely on this widget outliving closePage(). An action without onPressed still
  // closes the alert.
  std::function<void()> onTap;
  if (enabled) {
    onTap = [onPressed = onPressed] {
      URLRouter::closePage();
      if (onPressed) onPressed();
    };
  }
  return ui::make<NMBSplashControlWidget>({
      .onPressed = onTap,
      .backgroundColor = background,
      // Disabled: the splash takes the background's colour, so a press shows nothing.
      .foregroundColor = enabled ? std::nullopt : std::optional<ui::Color>(background),
      .child = box,
  });
}

}  // namespace app
