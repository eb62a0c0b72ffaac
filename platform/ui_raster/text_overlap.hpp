#pragma once
// The overlap check: after a frame is composited, texts painted over each other (a title under
// an action, a badge over a label). Two texts overlap where the ink of both shows in the same
// pixels; where something opaque was drawn between them, the lower one is hidden and does not
// count. Boxes that merely touch, glyph edges that meet and fully transparent texts do not
// count either.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui/foundation/geometry.hpp"

namespace ui {

class RecordingCanvas;
class WidgetsBinding;

struct OverlappingTexts {
  // In paint order: `second` lies over `first`.
  std::string first;
  std::string second;
  // Pixels (logical) where the ink of both shows.
  std::size_t pixels = 0;
  // The box of those pixels, in logical view coordinates.
  Rect rect;
  // "Two texts are painted over each other: ..." naming both.
  std::string description() const;
  // `texts "A" and "B" at (10.0, 20.0)`.
  std::string where() const;
};

// The overlapping texts of a flat frame recording of a view of the given logical size.
std::vector<OverlappingTexts> findOverlappingTexts(const RecordingCanvas& frame, Size viewSize);
// The same for the binding's last frame.
std::vector<OverlappingTexts> findOverlappingTexts(WidgetsBinding& binding);

// Reports each pair of overlapping texts of the binding's last frame as a screen problem;
// answers how many. Does nothing (answers 0) while the screen checks are off.
std::size_t checkTextOverlap(WidgetsBinding& binding);

}  // namespace ui
