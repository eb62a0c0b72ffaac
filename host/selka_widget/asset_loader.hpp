#pragma once

#include <memory>

#include "platform/foundation/bundle.hpp"
#include "platform/viewkit/asset_catalog.hpp"

namespace host {

// The bundle's asset catalogue as views read it: every asset that decodes, drawn at 3 pixels a
// point (the extension's artwork is made for scale 3). Done before any view is drawn, so drawing
// reads no file. An asset that does not decode is left out (its image then shows empty).
std::shared_ptr<const viewkit::AssetCatalog> loadAssetCatalog(const foundation::Bundle& bundle);

}  // namespace host
