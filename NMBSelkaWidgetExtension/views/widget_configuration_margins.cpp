/*
 * Chains both settings onto the given configuration without checking the system version here, and
 * returns the result.
 */
#include "NMBSelkaWidgetExtension/views/widget_configuration_margins.hpp"

namespace selka {

widgetkit::WidgetConfiguration disableContentMarginsIfAvailable(
    const widgetkit::WidgetConfiguration& configuration) {
  return configuration.contentMarginsDisabled().containerBackgroundRemovable(false);
}

}  // namespace selka
