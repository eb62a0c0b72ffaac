/*
 * Describes a theme as plain values that can be copied, compared and blended. The member defaults
 * form the light palette, and they are the starting point for both light() and dark().
 */
#pragma once
// The look of the app: light and dark colour sets and default text styles.
#include <string>

#include "platform/ui/dispatcher/brightness.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/text/text_style.hpp"

namespace ui {

enum class ThemeMode { system, light, dark };

// The defaults are the light set, matching the default brightness.
struct ColorScheme {
  Brightness brightness = Brightness::light;
  Color primary{0xFF2196F3};
  Color onPrimary{0xFFFFFFFF};
  Color secondary{0xFF03DAC6};
  Color onSecondary{0xFF000000};
  Color surface{0xFFFFFFFF};
  Color onSurface{0xFF000000};
  Color background{0xFFFFFFFF};
  Color onBackground{0xFF000000};
  Color error{0xFFB00020};
  Color onError{0xFFFFFFFF};
  bool operator==(const ColorScheme&) const = default;
};

struct TextTheme {
  TextStyle titleLarge = {};
  TextStyle titleMedium = {};
  TextStyle bodyLarge = {};
  TextStyle bodyMedium = {};
  TextStyle bodySmall = {};
  TextStyle labelLarge = {};
  bool operator==(const TextTheme&) const = default;
};

struct ThemeData {
  Brightness brightness = Brightness::light;
  ColorScheme colorScheme = {};
  // Independent of colorScheme.primary: both default to the same colour, but dark() gives them
  // different ones.
  Color primaryColor{0xFF2196F3};
  Color scaffoldBackgroundColor{0xFFFAFAFA};
  Color canvasColor{0xFFFAFAFA};
  Color cardColor{0xFFFFFFFF};
  Color dividerColor{0x1F000000};
  Color shadowColor{0xFF000000};
  Color splashColor{0x66C8C8C8};
  Color highlightColor{0x66BCBCBC};
  Color hintColor{0x99000000};
  Color disabledColor{0x61000000};
  Color iconColor{0xDD000000};
  // Default-constructed styles until light() or dark() fills them in.
  TextTheme textTheme = {};

  static ThemeData light();
  static ThemeData dark();
  // Colours and sizes interpolate; everything else switches halfway.
  static ThemeData lerp(const ThemeData& a, const ThemeData& b, double t);
  // Compares member by member, so new fields are included automatically. Theme uses it to decide
  // whether to notify dependents, and AnimatedTheme to decide whether to start an animation.
  bool operator==(const ThemeData&) const = default;
};

}  // namespace ui
