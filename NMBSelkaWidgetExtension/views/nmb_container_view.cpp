#include "NMBSelkaWidgetExtension/views/nmb_container_view.hpp"

#include <limits>

#include "NMBSelkaWidgetExtension/views/nmb_grant_dialog_view.hpp"
#include "NMBSelkaWidgetExtension/views/widget_background.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/stacks.hpp"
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

AnyView filling(AnyView view, Alignment alignment = Alignment::center()) {
  constexpr double kAll = std::numeric_limits<double>::infinity();
  return view.frame({.maxWidth = kAll, .maxHeight = kAll, .alignment = alignment});
}

// The content fills a box that overhangs the widget on every edge (a negative padding), is
// dimmed, and the box is blurred as a whole; the family's dialog fills the widget on top.
AnyView maskBody(const AnyView& content, const NMBGrantDialog& dialog) {
  AnyView blurred =
      ZStack(ViewList{filling(content), filling(Color::black().opacity(kMaskDimming))})
          .padding(EdgeInsets::all(-kMaskOverhang))
          .blur(kMaskBlurRadius, /*opaque=*/false)
          .environment([](EnvironmentValues& e) { e.displayScale = kMaskBlurScale; });
  return filling(ZStack(Alignment::topLeading(),
                        ViewList{std::move(blurred), filling(NMBGrantDialogView(dialog))}),
                 Alignment::topLeading());
}

}  // namespace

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
