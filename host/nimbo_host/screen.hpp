#pragma once

#include <functional>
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
// "X,Y" (two finite numbers, logical pixels) as a point; nothing for any other text.
std::optional<ui::Offset> parsePoint(const std::string& text);
// "(X, Y)" with the numbers as short as they read back.
std::string pointText(ui::Offset point);
// Types into the field that has the focus, as the keyboard does: the field then holds `text`
// (its input formatters applied), the caret at its end. False when no field has the focus.
bool typeIntoFocusedField(const std::string& text);

// A text to find on the current page: "Go" is the first "Go" in reading order, "Go[4]" the
// fourth, unless the page shows the text "Go[4]" itself.
struct TextTarget {
  std::string text;
  std::size_t nth = 1;
  static std::vector<TextTarget> readings(const std::string& query);
};

// Brings the target into view on the current (topmost) page, scrolling its lists forward while
// there are too few matches and then scrolling the match into view; `pump` lets a frame pass.
// Answers the match's centre when a tap there reaches it, or an error text.
struct FoundText {
  std::optional<ui::Offset> centre;
  std::string error;
};
FoundText bringIntoView(const std::string& query, const std::function<void()>& pump);

}  // namespace host
