#pragma once

#include <optional>

#include "module/utils/ui/nmb_preset_font.hpp"
#include "platform/ui/text/text_style.hpp"

namespace app {

// Builds the style of a preset font.
struct TextStyles {
  // A new style with the colour (none: inherited), the font's size and weight, and
  // "PingFang SC" as the only fallback family; the primary family stays the platform's.
  static ui::TextStyle preset(NMBPresetFont font, std::optional<ui::Color> color = std::nullopt);
};

// Shortcuts for the presets the pages use, each with an optional colour.
struct NMBTextStyles {
  static ui::TextStyle h2(std::optional<ui::Color> color = std::nullopt);
  static ui::TextStyle h3(std::optional<ui::Color> color = std::nullopt);
  static ui::TextStyle h4(std::optional<ui::Color> color = std::nullopt);
  static ui::TextStyle h5(std::optional<ui::Color> color = std::nullopt);
  static ui::TextStyle h6(std::optional<ui::Color> color = std::nullopt);
  static ui::TextStyle p3(std::optional<ui::Color> color = std::nullopt);
  static ui::TextStyle p4(std::optional<ui::Color> color = std::nullopt);
  static ui::TextStyle p5(std::optional<ui::Color> color = std::nullopt);
  static ui::TextStyle p6(std::optional<ui::Color> color = std::nullopt);
  static ui::TextStyle p7(std::optional<ui::Color> color = std::nullopt);
};

}  // namespace app
