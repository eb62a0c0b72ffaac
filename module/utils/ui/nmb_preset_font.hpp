#pragma once

#include <string>

#include "platform/ui/text/text_style.hpp"

namespace app {

// The module's type scale: headlines (medium weight) and paragraphs (regular weight).
enum class NMBPresetFont { h2, h3, h4, h5, h6, h7, p2, p3, p4, p5, p6, p7 };

// "NMBPresetFont.h2".
std::string toString(NMBPresetFont font);

// Size and weight of each preset font.
struct NMBPresetFontExt {
  // Logical pixels; 15 for a font missing from the size table.
  static double fontSize(NMBPresetFont font);
  // 500 for headlines, 400 for the rest.
  static ui::FontWeight fontWeight(NMBPresetFont font);
};

}  // namespace app
