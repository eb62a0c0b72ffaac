/*
 * Wraps the view and its background in a small view of its own, because the system version is
 * known only once an environment arrives in body(). Each build then takes exactly one of the two
 * ways, so the background is not placed twice.
 */
#include "NMBSelkaWidgetExtension/views/widget_background.hpp"

namespace selka {
namespace {

struct WidgetBackgroundView : viewkit::View<WidgetBackgroundView> {
  WidgetBackgroundView(viewkit::AnyView c, viewkit::AnyView b)
      : content(std::move(c)), background(std::move(b)) {}
  viewkit::AnyView content;
  viewkit::AnyView background;

  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const {
    if (environment.operatingSystemVersion.isAtLeast(17)) {
      return content.containerBackground(background);
    }
    return content.background(background, viewkit::Alignment::center());
  }
};

}  // namespace

viewkit::AnyView widgetBackground(viewkit::AnyView view, viewkit::AnyView background) {
  return WidgetBackgroundView(std::move(view), std::move(background));
}

}  // namespace selka
