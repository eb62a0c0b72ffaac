#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/foundation/geometry.hpp"

namespace host {

// What the module's window shows, read the way a person would.
// Texts painted in the last frame, in reading order (top to bottom, then left to right).
std::vector<std::string> visibleTexts();
// The centre of the first visible text widget whose text is `text`, in view coordinates.
std::optional<ui::Offset> centreOfText(const std::string& text);
// A tap at a point of the view, as the system would deliver it.
void tapAt(ui::Offset position);

}  // namespace host
