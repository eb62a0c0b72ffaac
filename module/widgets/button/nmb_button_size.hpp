#pragma once

#include <string>

namespace app {

enum class NMBButtonSizeType { xLarge, large, medium, xxSmall, system };

// "NMBButtonSizeType.large".
std::string toString(NMBButtonSizeType type);

// Height, title size, side margin and corner radius of each size type.
struct NMBButtonSize {
  static double height(NMBButtonSizeType type);
  static double fontSize(NMBButtonSizeType type);
  static double horMargin(NMBButtonSizeType type);
  static double cornerRadius(NMBButtonSizeType type);
};

}  // namespace app
