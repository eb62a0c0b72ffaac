#pragma once
// The text of an editable field, shared between the field and the code that reads or sets it.
// Listeners hear every change of the text, the selection or the composing range.
#include <string>

#include "platform/ui/foundation/change_notifier.hpp"
#include "platform/ui/text/inline_span.hpp"
#include "platform/ui/text_input/text_editing_value.hpp"

namespace ui {

class TextEditingController : public ChangeNotifier {
 public:
  explicit TextEditingController(std::string text = {});
  explicit TextEditingController(TextEditingValue value);

  const TextEditingValue& value() const { return value_; }
  void setValue(TextEditingValue value);
  const std::string& text() const { return value_.text; }
  // Replaces the text; the selection becomes invalid (the field puts the caret at the end).
  void setText(std::string text);
  const TextSelection& selection() const { return value_.selection; }
  void setSelection(TextSelection selection);
  void clear();
  // The text as the field shows it.
  virtual InlineSpanPtr buildTextSpan(const TextStyle& style) const;

 private:
  TextEditingValue value_;
};

}  // namespace ui
