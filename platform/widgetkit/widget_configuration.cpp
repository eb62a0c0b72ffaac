/*
 * Builds widget configurations and answers what they allow. Each modifier changes a copy and
 * leaves the original alone, so its result must be used; the copies share one provider through the
 * shared_ptr.
 */
#include "platform/widgetkit/widget_configuration.hpp"

#include <algorithm>

namespace widgetkit {

// A new configuration offers the home-screen families only; lock-screen ones have to be named
// through supportedFamilies.
WidgetConfiguration::WidgetConfiguration(std::string kind,
                                         std::shared_ptr<const ErasedTimelineProvider> provider)
    : kind_(std::move(kind)),
      provider_(std::move(provider)),
      families_({WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge,
                 WidgetFamily::systemExtraLarge}) {}

WidgetConfiguration WidgetConfiguration::configurationDisplayName(std::string name) const {
  WidgetConfiguration c = *this;
  c.displayName_ = std::move(name);
  return c;
}

WidgetConfiguration WidgetConfiguration::description(std::string text) const {
  WidgetConfiguration c = *this;
  c.description_ = std::move(text);
  return c;
}

WidgetConfiguration WidgetConfiguration::supportedFamilies(
    std::vector<WidgetFamily> families) const {
  WidgetConfiguration c = *this;
  // The list replaces the earlier one rather than adding to it, so an empty list makes supports()
  // false for every family.
  c.families_ = std::move(families);
  return c;
}

WidgetConfiguration WidgetConfiguration::contentMarginsDisabled() const {
  WidgetConfiguration c = *this;
  c.marginsDisabled_ = true;
  return c;
}

WidgetConfiguration WidgetConfiguration::containerBackgroundRemovable(bool removable) const {
  WidgetConfiguration c = *this;
  c.backgroundRemovable_ = removable;
  return c;
}

bool WidgetConfiguration::supports(WidgetFamily family) const {
  return std::find(families_.begin(), families_.end(), family) != families_.end();
}

ui::EdgeInsets WidgetConfiguration::contentMargins(
    WidgetFamily family, const viewkit::OperatingSystemVersion& os) const {
  // Any one of these conditions removes the margins. Otherwise systemMedium, 364 x 170, keeps 332
  // x 138 for its content.
  if (!os.isAtLeast(17) || marginsDisabled_ || isAccessoryFamily(family)) return {};
  return ui::EdgeInsets::all(16);
}

}  // namespace widgetkit
