#pragma once

#include <string>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/element.hpp"

namespace app {

enum class NMBButtonColorType { greenP, apricotP, redS, greyP, system };

// "NMBButtonColorType.greenP".
std::string toString(NMBButtonColorType type);

// Fill and title colours of each colour type, from the palette of the context's theme.
struct NMBButtonColor {
  static ui::Color backgroundColor(ui::BuildContext& context, NMBButtonColorType type);
  static ui::Color titleColor(ui::BuildContext& context, NMBButtonColorType type);
};

}  // namespace app
