#include "NMBSelkaWidgetExtension/bundle/extension_main.hpp"

#include "NMBSelkaWidgetExtension/bundle/home_widgets_bundle.hpp"
#include "platform/widgetkit/widget.hpp"

namespace selka {

int extensionMain() { return widgetkit::widgetBundleMain<HomeWidgetsBundle>(); }

}  // namespace selka
