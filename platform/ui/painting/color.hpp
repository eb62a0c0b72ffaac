#pragma once
// An sRGB colour, non-premultiplied: 8-bit red, green and blue, and an alpha that is a fraction.
// A colour made from a 32-bit ARGB value has the alpha byte / 255; one made with an opacity keeps
// that opacity as given (0.12 stays 0.12, its alpha byte is the nearest step, 31) and paints with
// it.
#include <cstdint>
#include <string>

namespace ui {

class Color {
 public:
  constexpr Color() = default;
  constexpr explicit Color(std::uint32_t argb)
      : value_(argb), opacity_(static_cast<double>((argb >> 24) & 0xFF) / 255.0) {}

  static constexpr Color fromARGB(int a, int r, int g, int b) {
    return Color((clampByte(a) << 24) | (clampByte(r) << 16) | (clampByte(g) << 8) | clampByte(b));
  }
  // Opacity 0..1 (NaN counts as 0), kept as given.
  static Color fromRGBO(int r, int g, int b, double opacity);
  static constexpr Color transparent() { return Color(0x00000000); }

  // 0xAARRGGBB, with the alpha byte nearest to the opacity.
  constexpr std::uint32_t value() const { return value_; }
  constexpr int alpha() const { return static_cast<int>((value_ >> 24) & 0xFF); }
  constexpr int red() const { return static_cast<int>((value_ >> 16) & 0xFF); }
  constexpr int green() const { return static_cast<int>((value_ >> 8) & 0xFF); }
  constexpr int blue() const { return static_cast<int>(value_ & 0xFF); }
  // The alpha as the fraction it was given as (0 to 1).
  constexpr double opacity() const { return opacity_; }
  constexpr bool isOpaque() const { return opacity_ >= 1; }
  constexpr bool isTransparent() const { return opacity_ <= 0; }

  // Out-of-range arguments are clamped, never wrapped.
  constexpr Color withAlpha(int a) const {
    return Color((value_ & 0x00FFFFFFu) | (clampByte(a) << 24));
  }
  constexpr Color withRed(int r) const {
    return Color((value_ & 0xFF00FFFFu) | (clampByte(r) << 16), opacity_);
  }
  constexpr Color withGreen(int g) const {
    return Color((value_ & 0xFFFF00FFu) | (clampByte(g) << 8), opacity_);
  }
  constexpr Color withBlue(int b) const {
    return Color((value_ & 0xFFFFFF00u) | clampByte(b), opacity_);
  }
  // The opacity (0 to 1, NaN counts as 0) kept as given.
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
  // "Color(0xAARRGGBB)", and the opacity when the alpha byte only approaches it:
  // "Color(0x1f000000, opacity 0.12)".
  std::string toString() const;

 private:
  constexpr Color(std::uint32_t argb, double opacity) : value_(argb), opacity_(opacity) {}
  static constexpr std::uint32_t clampByte(int v) {
    return static_cast<std::uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
  std::uint32_t value_ = 0;
  double opacity_ = 0;
};

inline Color lerp(Color a, Color b, double t) { return Color::lerp(a, b, t); }

}  // namespace ui
