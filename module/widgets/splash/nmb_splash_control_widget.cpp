/*
 * Wraps a child in an elevated button stripped of shadow, padding and rounding, so that only the
 * chosen colours and the custom splash remain.
 */
#include "module/widgets/splash/nmb_splash_control_widget.hpp"

#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/splash/nmb_splash.hpp"
#include "platform/ui/widgets/elevated_button.hpp"

namespace app {

ui::WidgetPtr NMBSplashControlWidget::build(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  // An empty callback is replaced by one that does nothing, because a button without a handler
  // counts as disabled. Colours left unset fall back here, at build time, so they follow the
  // current palette.
  return ui::make<ui::ElevatedButton>({
      .onPressed = onPressed ? onPressed : [] {},
      .style =
          ui::ButtonStyle{
              .foregroundColor = foregroundColor.value_or(colors.neutral5),
              .backgroundColor = backgroundColor.value_or(ui::Color::transparent()),
              .shadowColor = ui::Color::transparent(),
              .elevation = 0,
              .padding = ui::EdgeInsets{},
              .shape = ui::RoundedRectangleBorder{ui::BorderRadius::zero()},
              .splashFactory = NMBSplash::createFactory(),
          },
      .clipBehavior = ui::Clip::none,
      .child = child,
  });
}

}  // namespace app
