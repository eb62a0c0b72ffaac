#pragma once

#include <string>
#include <vector>

#include "platform/ui/widgets/theme_data.hpp"

namespace app {

// The parsed launch arguments: the option "theme" (light, dark or system; system when absent).
class NMBArgs {
 public:
  // Fills themeMode; an undefined option or a value outside the allowed list is a
  // runtime::FormatException. Texts that are not options are kept; an option given twice takes
  // its last value.
  void parse(const std::vector<std::string>& arguments);

  std::vector<std::string> arguments;
  ui::ThemeMode themeMode = ui::ThemeMode::system;
};

}  // namespace app
