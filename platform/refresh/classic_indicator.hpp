#pragma once
// The component's own indicators: a line of text that says what pulling does and how the task
// went, with an arrow or a spinner beside it.
#include <string>

#include "platform/refresh/indicator.hpp"
#include "platform/ui/painting/color.hpp"

namespace refresh {

struct ClassicTexts {
  std::string drag;
  std::string armed;
  std::string processing;
  std::string success;
  std::string fail;
  std::string noMore;
};

class ClassicHeader final : public Header {
 public:
  // The defaults: trigger offset 70, the result shown for 1 second, drawn above the content.
  static IndicatorSettings defaultSettings();
  explicit ClassicHeader(IndicatorSettings settings = defaultSettings(),
                         ClassicTexts texts = defaultTexts(),
                         ui::Color color = ui::Color(0xFF333333));
  static ClassicTexts defaultTexts();
  const ClassicTexts& texts() const { return texts_; }
  // The text shown for a state.
  std::string label(const IndicatorState& state) const;
  ui::WidgetPtr build(ui::BuildContext& context, const IndicatorState& state) const override;

 private:
  ClassicTexts texts_;
  ui::Color color_;
};

class ClassicFooter final : public Footer {
 public:
  // The defaults: trigger offset 70, the result shown for 1 second, drawn above the content,
  // loading by itself 70 before the end.
  static IndicatorSettings defaultSettings();
  explicit ClassicFooter(IndicatorSettings settings = defaultSettings(),
                         ClassicTexts texts = defaultTexts(),
                         ui::Color color = ui::Color(0xFF333333));
  static ClassicTexts defaultTexts();
  std::string label(const IndicatorState& state) const;
  ui::WidgetPtr build(ui::BuildContext& context, const IndicatorState& state) const override;

 private:
  ClassicTexts texts_;
  ui::Color color_;
};

}  // namespace refresh
