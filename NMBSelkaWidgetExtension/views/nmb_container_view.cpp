#include "NMBSelkaWidgetExtension/views/nmb_container_view.hpp"

#include "NMBSelkaWidgetExtension/views/nmb_grant_dialog_view.hpp"
#include "NMBSelkaWidgetExtension/views/widget_background.hpp"
#include "platform/viewkit/views.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace selka::container_detail {
namespace {

using namespace viewkit;

// The covered content overhangs each edge by this much before it is blurred, so the blur's
// faded rim lies outside the widget.
constexpr double kMaskOverhang = 19;
constexpr double kMaskBlurRadius = 19;
constexpr double kMaskDimming = 0.21;

AnyView clearBackground(AnyView view) {
  return widgetBackground(std::move(view), Color(ui::Color(0x00000000)));
}

AnyView maskBody(const AnyView& content, const NMBGrantDialog& dialog) {
  return GeometryReader([content, dialog](const GeometryProxy& outer) -> AnyView {
    AnyView blurred =
        GeometryReader([content](const GeometryProxy& inner) -> AnyView {
          const auto size = inner.size();
          return ZStack(ViewList{content.frame({.width = size.width, .height = size.height}),
                         Rectangle()
                             .fill(ui::Color(0xFF000000).withOpacity(kMaskDimming))
                             .frame({.width = size.width, .height = size.height})});
        })
            .padding(EdgeInsets::all(-kMaskOverhang))
            .blur(kMaskBlurRadius, /*opaque=*/false);
    const auto size = outer.size();
    return ZStack(Alignment::topLeading(),
                  ViewList{std::move(blurred), AnyView(NMBGrantDialogView(dialog))
                                           .frame({.width = size.width, .height = size.height})});
  });
}

}  // namespace

Type typeFor(const std::optional<NMBGrantDialog>& dialog, const EnvironmentValues& environment) {
  if (!dialog) return {Case::none, std::nullopt};
  if (environment.operatingSystemVersion.isAtLeast(16) &&
      environment.get<widgetkit::WidgetFamilyKey>() == widgetkit::WidgetFamily::accessoryRectangular) {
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
