#pragma once

#include <memory>

#include "platform/foundation/bundle.hpp"
#include "platform/viewkit/asset_catalog.hpp"

namespace host {

// The bundle's asset catalogue as views read it: every asset of the bundle, drawn at 3 pixels a
// point (the extension's artwork is made for scale 3), each read and decoded when a view first
// asks for it, as the phone loads a bundle's assets (a widget shows a few of them; decoding all
// would count their pixels against its memory). An asset that does not decode has no image (its
// view then shows empty).
std::shared_ptr<const viewkit::AssetCatalog> loadAssetCatalog(const foundation::Bundle& bundle);

}  // namespace host
