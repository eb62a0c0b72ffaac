#pragma once

#include <optional>
#include <string>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/viewkit/asset_catalog.hpp"

namespace host {

// Where a person would tap to hit TEXT on the drawn widget: the centre of the first text that
// reads TEXT, else of the first image drawn from the asset named TEXT (buttons without a text
// are found by their image). In view coordinates; none when nothing matches.
std::optional<ui::Offset> tapTarget(const std::string& text, const viewkit::AssetCatalog* assets);
// A tap at a point, as the system delivers it (down, then up).
void tapWidgetAt(ui::Offset position);

}  // namespace host
