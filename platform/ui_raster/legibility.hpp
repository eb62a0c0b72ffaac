#pragma once
// The legibility check: after a frame is composited, each painted text run's colour against what
// lies under it. A contrast below kMinimumContrast is a problem. Runs that something else covers,
// that lie over nothing opaque, or that are less than half visible are not judged; nor are runs
// styled faintByDesign.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/color.hpp"

namespace ui {

class RecordingCanvas;
class WidgetsBinding;

inline constexpr double kMinimumContrast = 1.5;

struct IllegibleText {
  std::string text;
  // As it reaches the screen: the run's colour at its layers' opacity, over the background.
  Color textColor;
  // The mean of the composited pixels under the run's visible part, without the text.
  Color backgroundColor;
  double contrast = 1;
  // The run's box in logical view coordinates.
  Rect rect;
  // "A text is hard to read: ..." naming the text and both colours.
  std::string description() const;
  // `text "Save" at (10.0, 20.0)`.
  std::string where() const;
};

// The illegible runs of a flat frame recording of a view of the given logical size.
std::vector<IllegibleText> findIllegibleTexts(const RecordingCanvas& frame, Size viewSize);
// The same for the binding's last frame.
std::vector<IllegibleText> findIllegibleTexts(WidgetsBinding& binding);

// Reports each illegible run of the binding's last frame as an unreadable-text screen problem;
// answers how many. Does nothing (answers 0) while the screen checks are off.
std::size_t checkLegibility(WidgetsBinding& binding);

}  // namespace ui
