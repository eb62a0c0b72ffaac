#include "NMBSelkaWidgetExtension/bundle/extension_main.hpp"

#include "NMBSelkaWidgetExtension/bundle/extension_assets.hpp"
#include "NMBSelkaWidgetExtension/bundle/home_widgets_bundle.hpp"
#include "platform/widgetkit/widget.hpp"

namespace selka {

int extensionMain() {
  checkExtensionAssets(*foundation::Bundle::mainBundle());
  return widgetkit::widgetBundleMain<HomeWidgetsBundle>();
}

}  // namespace selka
