/*
 * Builds the widget tree for one entry and turns it into a PNG or a file. The entry's view is
 * built first, because the preferences it leaves behind decide the background and the tap URL.
 * Background and content are then stacked, clipped on the home screen, wrapped for taps and fixed
 * to the family's size. widgetPng draws that tree, and writeWidgetPng stores the result.
 */
#include "platform/widgetkit/widget_rendering.hpp"

#include "platform/runtime/atomic_write.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/viewkit/view_renderer.hpp"
#include "platform/widgetkit/widget_backdrop.hpp"

namespace widgetkit {
namespace {

constexpr ui::Color kLockScreenTint{0xFFFFFFFF};

}  // namespace

RenderedWidget renderWidget(const WidgetConfiguration& configuration, const AnyTimelineEntry& entry,
                            const WidgetEnvironment& environment) {
  // Checked before anything is built, since the view function is called below.
  if (!entry.view) throw runtime::ArgumentError("the entry has no view");
  const WidgetFamily family = environment.family;
  const auto& os = environment.operatingSystemVersion;
  const ui::Size size = widgetSize(family);

  viewkit::EnvironmentValues values = environment.environmentValues();
  // The lock screen draws on the wallpaper in its own light ink.
  if (isAccessoryFamily(family)) values.colorScheme = viewkit::ColorScheme::dark;
  viewkit::ViewContext context{std::move(values)};
  ui::WidgetPtr content = entry.view().build(context);
  // Read after the content is built, and copied before the background is built with the same
  // context, so the background's views cannot change the values used here.
  const viewkit::Preferences prefs = *context.preferences;
  // With srcIn a half-transparent red 0x80FF0000 comes out as 0x80FFFFFF, and a fully opaque
  // picture becomes a solid white shape.
  if (isAccessoryFamily(family)) {
    // Every pixel keeps its coverage and takes the tint, coloured artwork too.
    content = ui::make<ui::ColorFiltered>(
        {.colorFilter = {kLockScreenTint, ui::BlendMode::srcIn}, .child = content});
  }

  ui::WidgetList layers;
  if (!isAccessoryFamily(family)) {
    // From 17 on the widget's container background is what its views chose; without one, and on
    // earlier systems, the system's own background shows.
    if (os.isAtLeast(17) && prefs.containerBackground) {
      layers.push_back(viewkit::AnyView(prefs.containerBackground).build(context));
    } else {
      layers.push_back(
          ui::make<ui::ColoredBox>({.color = systemWidgetBackground(environment.colorScheme)}));
    }
  }
  // Added last because a stack paints its children in order, so the content lies over the
  // background. On lock-screen families it is the only layer.
  layers.push_back(
      ui::make<ui::Padding>({.padding = configuration.contentMargins(family, os),
                             .child = ui::make<ui::Center>(ui::CenterArgs{.child = content})}));

  // The expand fit gives every layer the full size, which lets the background fill the widget and
  // the content centre itself.
  ui::WidgetPtr body = ui::make<ui::Stack>({.fit = ui::StackFit::expand, .children = layers});
  if (!isAccessoryFamily(family)) {
    body = ui::make<ui::ClipRRect>(
        {.borderRadius = ui::BorderRadius::circular(kWidgetCornerRadius), .child = body});
  }
  auto url = prefs.widgetURL;
  auto open = environment.openURL;
  // The opaque behaviour catches taps on empty areas too. The handler holds copies of the URL and
  // the action, as it may run after this function has returned; if either is missing, the tap does
  // nothing.
  body = ui::make<ui::GestureDetector>({.onTap =
                                            [url, open] {
                                              if (url && open) open(*url);
                                            },
                                        .behavior = ui::HitTestBehavior::opaque,
                                        .child = body});
  return {ui::make<ui::SizedBox>({.width = size.width, .height = size.height, .child = body}), size,
          url};
}

std::vector<std::uint8_t> widgetPng(const WidgetConfiguration& configuration,
                                    const AnyTimelineEntry& entry,
                                    const WidgetEnvironment& environment) {
  RenderedWidget rendered = renderWidget(configuration, entry, environment);
  return viewkit::renderWidgetTree(rendered.widget, rendered.size, environment.displayScale)
      ->encodePng();
}

void writeWidgetPng(const WidgetConfiguration& configuration, const AnyTimelineEntry& entry,
                    const WidgetEnvironment& environment, const std::string& path) {
  // The PNG is complete before the path is touched, so a rendering that throws leaves an existing
  // file as it was. A failed write is reported as RasterIoError with the path and the system's
  // message.
  const auto png = widgetPng(configuration, entry, environment);
  std::error_code error;
  if (!runtime::writeFileAtomically(path, png, error)) {
    throw ui::RasterIoError("cannot write " + path + ": " + error.message());
  }
}

}  // namespace widgetkit
