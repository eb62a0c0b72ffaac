#include "host/selka_widget/widget_screen.hpp"

#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"
#include "platform/ui_raster/raster_surface.hpp"
#include "platform/ui_raster/screenshot.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace host {
namespace {

// The corner radius the home screen gives widgets on this phone.
constexpr double kHomeWidgetCornerRadius = 22;
constexpr double kDisplayScale = 3;
// Plain wallpapers: light behind home-screen widgets, dark behind the lock screen.
const ui::Color kHomeWallpaper(0xFFDCE3EA);
const ui::Color kLockWallpaper(0xFF1F2A36);

}  // namespace

WidgetScreenResult drawWidgetEntry(const widgetkit::WidgetConfiguration& configuration,
                                   const widgetkit::AnyTimelineEntry& entry,
                                   const viewkit::EnvironmentValues& environment,
                                   const std::string& pngPath) {
  const auto family = environment.get<widgetkit::WidgetFamilyKey>();
  const bool lockScreen = widgetkit::isAccessoryFamily(family);
  const auto size = widgetkit::widgetSize(family);
  const auto& os = environment.operatingSystemVersion;

  viewkit::EnvironmentValues env = environment;
  if (lockScreen) {
    // The lock screen draws widgets in white over the wallpaper.
    env.colorScheme = viewkit::ColorScheme::dark;
    if (!env.foregroundColor) env.foregroundColor = ui::Color(0xFFFFFFFF);
  }
  viewkit::ViewContext context{env};
  ui::WidgetPtr content = entry.view().build(context);
  content = ui::make<ui::Padding>({.padding = configuration.contentMargins(family, os), .child = content});

  ui::WidgetList layers;
  // From iOS 17 on the system draws the container background the view asked for; earlier systems
  // draw the widget's own background as part of the view.
  if (os.isAtLeast(17) && context.preferences->containerBackground) {
    layers.push_back(ui::make<ui::Positioned>(
        {.left = 0, .top = 0, .right = 0, .bottom = 0,
         .child = context.preferences->containerBackground->build(context)}));
  }
  layers.push_back(ui::make<ui::Positioned>({.left = 0, .top = 0, .right = 0, .bottom = 0, .child = content}));
  ui::WidgetPtr widget = ui::make<ui::Stack>({.children = std::move(layers)});
  if (!lockScreen) {
    widget = ui::make<ui::ClipRRect>(
        {.borderRadius = ui::BorderRadius::circular(kHomeWidgetCornerRadius), .child = widget});
  }
  widget = ui::make<ui::ColoredBox>(
      {.color = lockScreen ? kLockWallpaper : kHomeWallpaper,
       .child = ui::make<ui::SizedBox>({.width = size.width, .height = size.height, .child = widget})});

  auto& dispatcher = ui::PlatformDispatcher::instance();
  dispatcher.setDevicePixelRatio(kDisplayScale);
  dispatcher.setPhysicalSize(ui::Size{size.width * kDisplayScale, size.height * kDisplayScale});
  auto& binding = ui::WidgetsBinding::instance();
  binding.handleMetricsChanged();
  binding.attachRootWidget(widget);
  binding.drawFrame();

  WidgetScreenResult result;
  result.widgetURL = context.preferences->widgetURL;
  const auto surface = ui::renderLastFrame(binding);
  result.pixelWidth = surface->pixelWidth();
  result.pixelHeight = surface->pixelHeight();
  if (!pngPath.empty()) surface->writePng(pngPath);
  binding.detachRootWidget();
  return result;
}

}  // namespace host
