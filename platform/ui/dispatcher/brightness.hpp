#pragma once

namespace ui {

// Whether the platform (or a theme) is light or dark.
enum class Brightness { light, dark };

inline const char* toString(Brightness b) {
  return b == Brightness::dark ? "Brightness.dark" : "Brightness.light";
}

}  // namespace ui
