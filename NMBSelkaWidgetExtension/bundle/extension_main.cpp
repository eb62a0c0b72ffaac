/*
 * Starts the extension in a fixed order: the asset check comes first and may throw, so a broken
 * build gets no fonts registered and no widgets handed over.
 */
#include "NMBSelkaWidgetExtension/bundle/extension_main.hpp"

#include "NMBSelkaWidgetExtension/bundle/extension_assets.hpp"
#include "NMBSelkaWidgetExtension/bundle/home_widgets_bundle.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/ui_raster/app_fonts.hpp"
#include "platform/widgetkit/widget.hpp"

namespace selka {

void registerBundleFonts() {
  const auto bundle = foundation::Bundle::mainBundle();
  for (const char* name : kBundleFonts) {
    // A font that is not found never reaches registerFontFile; either failure is logged and the
    // loop goes on.
    const auto path = bundle->pathForResource(name, "ttf");
    // Without its font a face falls back to the system's and still draws.
    if (!path || !ui::registerFontFile(*path)) {
      runtime::debugPrint(std::string("widget extension: no font ") + name + ".ttf in the bundle");
    }
  }
}

int extensionMain() {
  checkExtensionAssets(*foundation::Bundle::mainBundle());
  registerBundleFonts();
  return widgetkit::widgetBundleMain<HomeWidgetsBundle>();
}

}  // namespace selka
