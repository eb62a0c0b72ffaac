#include "NMBSelkaWidgetExtension/views/nmb_container_view.hpp"

#include "NMBSelkaWidgetExtension/views/nmb_grant_dialog_view.hpp"
#include "NMBSelkaWidgetExtension/views/widget_background.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/geometry_reader.hpp"
#include "platform/viewkit/shapes.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace selka::container_detail {
namespace {

using namespace viewkit;

// The covered content overhangs each edge by this much before it is blurred, so the blur's
// faded rim lies outside the widget.
constexpr double kMaskOverhang = 19;
constexpr double kMaskBlurRadius = 19;
constexpr double kMaskDimming = 0.21;
// The blurred layer is drawn offscreen at one pixel a point: a 19-point blur leaves no detail
// that finer pixels would show, and at the display's scale the offscreen pictures would take
// nine times the memory (some 16 MB more for a medium widget, half the widget's allowance).
constexpr double kMaskBlurScale = 1;

AnyView clearBackground(AnyView view) { return widgetBackground(std::move(view), Color::clear()); }

// The outer reader fills the widget. The inner reader is padded by -19 on every edge, so it
// overhangs the widget by 19 points each way; the content and a black dimming rectangle fill it,
// and the padded reader is blurred as a whole. The family's dialog fills the widget on top.
AnyView maskBody(const AnyView& content, const NMBGrantDialog& dialog) {
  return GeometryReader([content, dialog](const GeometryProxy& outer) -> ViewList {
    AnyView blurred =
        GeometryReader([content](const GeometryProxy& inner) -> ViewList {
          const FrameOptions exactly{.width = inner.size.width, .height = inner.size.height};
          return {content.frame(exactly),
                  Rectangle().fill(ui::Color(0xFF000000).withOpacity(kMaskDimming)).frame(exactly)};
        })
            .padding(EdgeInsets::all(-kMaskOverhang))
            .blur(kMaskBlurRadius, /*opaque=*/false)
            .environment([](EnvironmentValues& e) { e.displayScale = kMaskBlurScale; });
    return {std::move(blurred),
            AnyView(NMBGrantDialogView(dialog))
                .frame({.width = outer.size.width, .height = outer.size.height})};
  });
}

}  // namespace

}  // namespace selka::container_detail

namespace selka {

ui::Size coveredContentPixels(ui::Size widgetSize) {
  using namespace container_detail;
  return {(widgetSize.width + 2 * kMaskOverhang) * kMaskBlurScale,
          (widgetSize.height + 2 * kMaskOverhang) * kMaskBlurScale};
}

}  // namespace selka

namespace selka::container_detail {

Type typeFor(const std::optional<NMBGrantDialog>& dialog, const EnvironmentValues& environment) {
  if (!dialog) return {Case::none, std::nullopt};
  if (environment.operatingSystemVersion.isAtLeast(16) &&
      environment.get<widgetkit::WidgetFamilyKey>() ==
          widgetkit::WidgetFamily::accessoryRectangular) {
    return {Case::accessoryRectangular, dialog};
  }
  return {Case::mask, dialog};
}

AnyView containerBody(const AnyView& content, const std::optional<NMBGrantDialog>& dialog,
                      const EnvironmentValues& environment) {
  const auto type = typeFor(dialog, environment);
  switch (type.kind) {
    case Case::none:
      return clearBackground(content);
    case Case::accessoryRectangular:
      return clearBackground(NMBGrantDialogView(*type.dialog));
    case Case::mask:
      break;
  }
  return clearBackground(maskBody(content, *type.dialog));
}

}  // namespace selka::container_detail
