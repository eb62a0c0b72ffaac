#pragma once
// The state of an edited text: the text (UTF-8), the selection and the composing range. Offsets
// are UTF-16 code units, as the platform's text input counts them.
#include <string>

#include "platform/ui/text/paragraph.hpp"

namespace ui {

struct TextSelection {
  int baseOffset = -1;
  int extentOffset = -1;
  TextAffinity affinity = TextAffinity::downstream;

  static constexpr TextSelection collapsed(int offset,
                                           TextAffinity affinity = TextAffinity::downstream) {
    return {offset, offset, affinity};
  }
  bool isValid() const { return baseOffset >= 0 && extentOffset >= 0; }
  bool isCollapsed() const { return baseOffset == extentOffset; }
  int start() const { return baseOffset < extentOffset ? baseOffset : extentOffset; }
  int end() const { return baseOffset < extentOffset ? extentOffset : baseOffset; }
  bool operator==(const TextSelection&) const = default;
};

struct TextEditingValue {
  std::string text;
  TextSelection selection = TextSelection::collapsed(-1);
  TextRange composing = {};

  // A value with the caret after the last character.
  static TextEditingValue withCaretAtEnd(std::string text);
  // The selection with both ends inside the text (an invalid one goes to the end).
  TextSelection clampedSelection() const;
  // The text with `replacement` in place of the selection (typing, pasting).
  TextEditingValue replaceSelection(const std::string& replacement) const;
  bool operator==(const TextEditingValue&) const = default;
  std::string toString() const;
};

// The byte offset of a UTF-16 offset in valid UTF-8 text (clamped to the text; an offset inside
// a surrogate pair moves to the pair's start).
std::size_t utf8OffsetOfUtf16(const std::string& text, int utf16Offset);

}  // namespace ui
