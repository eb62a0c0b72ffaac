#pragma once
// The missing-glyph check: after a frame is composited, each painted text that shows a character
// no font has a glyph for (drawn as a box of its hex code instead of the letter, the emoji or the
// mark). Texts of the Pango engine answer with the glyphs they were shaped with; texts of other
// engines are shaped as the canvas draws them.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui/foundation/geometry.hpp"

namespace ui {

class Paragraph;
class RecordingCanvas;
class WidgetsBinding;

struct MissingGlyphs {
  std::string text;
  // The characters without a glyph, each once, in text order.
  std::vector<char32_t> characters;
  // The text's box in logical view coordinates.
  Rect rect;
  // `A text is drawn with a missing glyph: no font has U+0E1C "ผ" (in "ผู้ใช้").`
  std::string description() const;
  // `text "ผู้ใช้" at (10.0, 20.0)`.
  std::string where() const;
};

// The characters of a paragraph's visible text that no font has, as the canvas draws them.
std::vector<char32_t> charactersWithoutGlyph(const Paragraph& paragraph);

// The texts with missing glyphs of a flat frame recording of a view of the given logical size
// (texts wholly outside it or clipped away are not judged).
std::vector<MissingGlyphs> findMissingGlyphs(const RecordingCanvas& frame, Size viewSize);
// The same for the binding's last frame.
std::vector<MissingGlyphs> findMissingGlyphs(WidgetsBinding& binding);

// Reports each such text of the binding's last frame as a screen problem; answers how many.
// Does nothing (answers 0) while the screen checks are off.
std::size_t checkMissingGlyphs(WidgetsBinding& binding);

// "U+0E1C" for a character.
std::string codePointName(char32_t character);

}  // namespace ui
