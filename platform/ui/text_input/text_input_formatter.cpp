/*
 * Passes each edit through a chain of formatters before it is accepted. Each formatter sees the
 * same old value and the new value left by the one before it, so their order can change the
 * result. The length limiter counts grapheme clusters, while selection offsets are held to a
 * length in UTF-16 units.
 */
#include "platform/ui/text_input/text_input_formatter.hpp"

#include <algorithm>

#include "platform/runtime/text.hpp"

namespace ui {

TextEditingValue LengthLimitingTextInputFormatter::truncate(const TextEditingValue& value,
                                                            int maxLength) {
  // A negative length becomes 0; cast directly, it would wrap to a huge limit.
  std::size_t limit = static_cast<std::size_t>(std::max(0, maxLength));
  TextEditingValue out;
  out.text = runtime::graphemePrefix(value.text, limit);
  // One emoji counts once against the limit but may take 2 UTF-16 units, so offset 2 stays valid
  // after it.
  int length = static_cast<int>(runtime::utf16Length(out.text));
  if (value.selection.isValid()) {
    out.selection = {std::min(value.selection.baseOffset, length),
                     std::min(value.selection.extentOffset, length), value.selection.affinity};
  } else {
    out.selection = value.selection;
  }
  return out;
}

TextEditingValue LengthLimitingTextInputFormatter::formatEditUpdate(
    const TextEditingValue& oldValue, const TextEditingValue& newValue) const {
  // No limit, or a negative one (unlimited).
  if (!maxLength_ || *maxLength_ < 0) return newValue;
  auto limit = static_cast<std::size_t>(*maxLength_);
  if (runtime::graphemeCount(newValue.text) <= limit) return newValue;
  // Already full and typing at a caret: the new character is refused.
  if (runtime::graphemeCount(oldValue.text) == limit && oldValue.selection.isCollapsed())
    return oldValue;
  return truncate(newValue, *maxLength_);
}

TextEditingValue applyFormatters(const std::vector<TextInputFormatterPtr>& formatters,
                                 const TextEditingValue& oldValue, TextEditingValue newValue) {
  // Null entries are skipped, and an empty list returns the edit unchanged.
  for (const auto& f : formatters)
    if (f) newValue = f->formatEditUpdate(oldValue, newValue);
  return newValue;
}

}  // namespace ui
