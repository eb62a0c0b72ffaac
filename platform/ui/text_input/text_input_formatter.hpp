#pragma once
// Rules applied to every edit before it reaches the field's controller.
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/text_input/text_editing_value.hpp"

namespace ui {

class TextInputFormatter {
 public:
  virtual ~TextInputFormatter() = default;
  virtual TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                            const TextEditingValue& newValue) const = 0;
};

using TextInputFormatterPtr = std::shared_ptr<const TextInputFormatter>;

// Keeps the text to at most maxLength user-perceived characters (grapheme clusters): an emoji
// made of several code points counts once. A character typed at the limit is refused; a longer
// text pasted in is cut to the limit.
class LengthLimitingTextInputFormatter final : public TextInputFormatter {
 public:
  explicit LengthLimitingTextInputFormatter(std::optional<int> maxLength) : maxLength_(maxLength) {}
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const override;
  // The first maxLength grapheme clusters of the value, with the selection kept inside.
  static TextEditingValue truncate(const TextEditingValue& value, int maxLength);
  std::optional<int> maxLength() const { return maxLength_; }

 private:
  std::optional<int> maxLength_;
};

// Runs the formatters in order.
TextEditingValue applyFormatters(const std::vector<TextInputFormatterPtr>& formatters,
                                 const TextEditingValue& oldValue, TextEditingValue newValue);

}  // namespace ui
