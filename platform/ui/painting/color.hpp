#pragma once
// A 32-bit ARGB colour, non-premultiplied.
#include <cstdint>
#include <string>

namespace ui {

class Color {
 public:
  constexpr Color() = default;
  constexpr explicit Color(std::uint32_t argb) : value_(argb) {}

  static constexpr Color fromARGB(int a, int r, int g, int b) {
    return Color((clampByte(a) << 24) | (clampByte(r) << 16) | (clampByte(g) << 8) | clampByte(b));
  }
  // Opacity 0..1 (NaN counts as 0).
  static Color fromRGBO(int r, int g, int b, double opacity);
  static constexpr Color transparent() { return Color(0x00000000); }

  constexpr std::uint32_t value() const { return value_; }
  constexpr int alpha() const { return static_cast<int>((value_ >> 24) & 0xFF); }
  constexpr int red() const { return static_cast<int>((value_ >> 16) & 0xFF); }
  constexpr int green() const { return static_cast<int>((value_ >> 8) & 0xFF); }
  constexpr int blue() const { return static_cast<int>(value_ & 0xFF); }
  constexpr double opacity() const { return alpha() / 255.0; }
  constexpr bool isOpaque() const { return alpha() == 0xFF; }
  constexpr bool isTransparent() const { return alpha() == 0; }

  // Out-of-range arguments are clamped, never wrapped.
  constexpr Color withAlpha(int a) const {
    return Color((value_ & 0x00FFFFFFu) | (clampByte(a) << 24));
  }
  constexpr Color withRed(int r) const {
    return Color((value_ & 0xFF00FFFFu) | (clampByte(r) << 16));
  }
  constexpr Color withGreen(int g) const {
    return Color((value_ & 0xFFFF00FFu) | (clampByte(g) << 8));
  }
  constexpr Color withBlue(int b) const { return Color((value_ & 0xFFFFFF00u) | clampByte(b)); }
  Color withOpacity(double opacity) const;

  // Relative luminance 0..1 (sRGB), used to pick a contrasting brightness.
  double computeLuminance() const;

  // Contrast ratio of two opaque colours by relative luminance, 1 (none) to 21 (black on
  // white); the order does not matter.
  static double contrastRatio(Color a, Color b);

  // Channel-wise interpolation; each channel is rounded and clamped to 0..255 (t may overshoot).
  static Color lerp(Color a, Color b, double t);
  // Composites a non-opaque foreground over a background.
  static Color alphaBlend(Color foreground, Color background);

  constexpr bool operator==(const Color&) const = default;
  std::string toString() const;  // "Color(0xAARRGGBB)"

 private:
  static constexpr std::uint32_t clampByte(int v) {
    return static_cast<std::uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
  std::uint32_t value_ = 0;
};

inline Color lerp(Color a, Color b, double t) { return Color::lerp(a, b, t); }

}  // namespace ui
