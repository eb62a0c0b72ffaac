/*
 * Computes edits and caret positions for text stored as UTF-8 but indexed in UTF-16 units.
 * replaceSelection first clamps the selection, then turns its ends into byte offsets to cut the
 * string.
 */
#include "platform/ui/text_input/text_editing_value.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "platform/runtime/text.hpp"

namespace ui {

namespace {
int utf16Length(const std::string& text) {
  std::size_t n = runtime::utf16Length(text);
  return n > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(n);
}
}  // namespace

// Walks the text one code point at a time. In "aé😀b", offset 4 gives byte 7, after the emoji;
// offset 3 falls inside its surrogate pair and gives byte 3, where it starts.
std::size_t utf8OffsetOfUtf16(const std::string& text, int utf16Offset) {
  if (utf16Offset <= 0) return 0;
  std::size_t i = 0;
  int units = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t len = lead < 0x80           ? 1
                      : (lead >> 5) == 0x6  ? 2
                      : (lead >> 4) == 0xE  ? 3
                      : (lead >> 3) == 0x1E ? 4
                                            : 1;
    // Code points of four UTF-8 bytes take a surrogate pair in UTF-16; shorter ones take one unit.
    int width = len == 4 ? 2 : 1;
    if (units + width > utf16Offset) break;
    units += width;
    i = std::min(text.size(), i + len);
    if (units == utf16Offset) break;
  }
  return i;
}

TextEditingValue TextEditingValue::withCaretAtEnd(std::string text) {
  TextEditingValue v;
  v.text = runtime::toValidUtf8(text);
  v.selection = TextSelection::collapsed(utf16Length(v.text));
  return v;
}

TextSelection TextEditingValue::clampedSelection() const {
  int length = utf16Length(text);
  if (!selection.isValid()) return TextSelection::collapsed(length);
  return {std::clamp(selection.baseOffset, 0, length),
          std::clamp(selection.extentOffset, 0, length), selection.affinity};
}

// Replacing 1..3 of "hello" with "i" gives "hilo" with the caret at 2. An invalid selection
// appends at the end, and the result has no composing range.
TextEditingValue TextEditingValue::replaceSelection(const std::string& replacement) const {
  TextSelection s = clampedSelection();
  std::string insert = runtime::toValidUtf8(replacement);
  std::size_t from = utf8OffsetOfUtf16(text, s.start());
  std::size_t to = utf8OffsetOfUtf16(text, s.end());
  TextEditingValue out;
  out.text = text.substr(0, from) + insert + text.substr(to);
  out.selection = TextSelection::collapsed(s.start() + utf16Length(insert));
  return out;
}

std::string TextEditingValue::toString() const {
  return fmt::format("TextEditingValue(text: \"{}\", selection: {}..{})", text,
                     selection.baseOffset, selection.extentOffset);
}

}  // namespace ui
