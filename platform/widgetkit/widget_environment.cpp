/*
 * Copies the widget's surroundings into the environment its views read. The colour scheme passes
 * unchanged here; renderWidget darkens it afterwards for lock-screen families.
 */
#include "platform/widgetkit/widget_environment.hpp"

namespace widgetkit {

viewkit::EnvironmentValues WidgetEnvironment::environmentValues() const {
  viewkit::EnvironmentValues env;
  env.colorScheme = colorScheme;
  env.displayScale = displayScale;
  env.operatingSystemVersion = operatingSystemVersion;
  env.redactionReasons = redactionReasons;
  env.openURL = openURL;
  env.intentPerformer = intentPerformer;
  env.assets = assets;
  env.now = now;
  env.set<WidgetFamilyKey>(family);
  return env;
}

}  // namespace widgetkit
