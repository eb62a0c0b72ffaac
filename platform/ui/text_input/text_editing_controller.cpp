/*
 * Holds an editing value and notifies listeners when it really changes. setText, setSelection and
 * clear each build a whole value and pass it to setValue, which repairs the UTF-8, compares and
 * notifies.
 */
#include "platform/ui/text_input/text_editing_controller.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/runtime/text.hpp"

namespace ui {

TextEditingController::TextEditingController(std::string text) {
  value_.text = runtime::toValidUtf8(text);
}

TextEditingController::TextEditingController(TextEditingValue value) : value_(std::move(value)) {
  value_.text = runtime::toValidUtf8(value_.text);
}

void TextEditingController::setValue(TextEditingValue value) {
  checkNotDisposed();
  // Repairs before comparing, so setting the same malformed text twice notifies once.
  value.text = runtime::toValidUtf8(value.text);
  if (value == value_) return;
  value_ = std::move(value);
  notifyListeners();
}

void TextEditingController::setText(std::string text) {
  TextEditingValue v;
  v.text = std::move(text);
  setValue(std::move(v));
}

void TextEditingController::setSelection(TextSelection selection) {
  int length = static_cast<int>(runtime::utf16Length(value_.text));
  // Offsets count UTF-16 units: an "a" followed by one emoji has length 3, so 3 is accepted and 4
  // throws. A selection with a negative end is stored as it is.
  if (selection.isValid() && (selection.baseOffset > length || selection.extentOffset > length))
    throw runtime::ArgumentError("invalid text selection: " + std::to_string(selection.baseOffset) +
                                 ".." + std::to_string(selection.extentOffset));
  TextEditingValue v = value_;
  v.selection = selection;
  setValue(std::move(v));
}

void TextEditingController::clear() {
  setValue(TextEditingValue{"", TextSelection::collapsed(0), {}});
}

InlineSpanPtr TextEditingController::buildTextSpan(const TextStyle& style) const {
  return std::make_shared<TextSpan>(value_.text, style);
}

}  // namespace ui
