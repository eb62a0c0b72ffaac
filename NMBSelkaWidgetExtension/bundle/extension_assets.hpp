#pragma once

#include <span>
#include <string_view>

#include "platform/foundation/bundle.hpp"

namespace selka {

// Every asset of the extension's catalog that its views name, sorted. Each is a required
// resource: the views draw nothing in the place of a missing one (the daily movie's fallback
// poster "ic_widget_img_default" among them), so a bundle without one is a broken build.
std::span<const std::string_view> extensionAssetNames();

// Stops a broken build at start: throws StateError naming every asset of extensionAssetNames()
// that the bundle's catalog lacks.
void checkExtensionAssets(const foundation::Bundle& bundle);

}  // namespace selka
