/*
 * Does the colour arithmetic that needs rounding or floating point. Results that carry an opacity
 * are built opaque first and then go through withOpacity, which stores the exact fraction beside
 * its nearest alpha byte. Blending and interpolation read the fraction, so they do not pick up the
 * byte's rounding.
 */
#include "platform/ui/painting/color.hpp"

#include <fmt/format.h>

#include <cmath>
#include <utility>

namespace ui {

namespace {
int toByte(double v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v >= 255) return 255;
  return static_cast<int>(std::lround(v));
}
double unitClamp(double v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN -> 0
double linear(int channel) {
  double c = channel / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

Color Color::fromRGBO(int r, int g, int b, double opacity) {
  return fromARGB(255, r, g, b).withOpacity(opacity);
}

Color Color::withOpacity(double opacity) const {
  const double o = unitClamp(opacity);
  return Color(withAlpha(toByte(o * 255.0)).value(), o);
}

double Color::computeLuminance() const {
  return 0.2126 * linear(red()) + 0.7152 * linear(green()) + 0.0722 * linear(blue());
}

double Color::contrastRatio(Color a, Color b) {
  double la = a.computeLuminance();
  double lb = b.computeLuminance();
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

Color Color::lerp(Color a, Color b, double t) {
  auto ch = [t](int x, int y) { return toByte(x + (y - x) * t); };
  const double opacity = unitClamp(a.opacity() + (b.opacity() - a.opacity()) * t);
  return fromARGB(255, ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()))
      .withOpacity(opacity);
}

Color Color::alphaBlend(Color fg, Color bg) {
  const double a = fg.opacity();
  if (a <= 0) return bg;
  if (a >= 1) return fg;
  const double ba = bg.opacity();
  // Over an opaque background the result is set to exactly 1, free of rounding error.
  const double outA = ba >= 1 ? 1.0 : a + ba * (1 - a);
  if (outA <= 0) return transparent();
  // Channels are cut, not rounded, as byte arithmetic would.
  auto mix = [&](int f, int b) {
    // The small addend keeps a value a hair below a whole number from losing a step. Black at 0.5
    // over white gives 127.5, cut to 127.
    return static_cast<int>(std::floor((f * a + b * ba * (1 - a)) / outA + 1e-9));
  };
  return fromARGB(255, mix(fg.red(), bg.red()), mix(fg.green(), bg.green()),
                  mix(fg.blue(), bg.blue()))
      .withOpacity(outA);
}

std::string Color::toString() const {
  // Exact comparison is meant: 0.12 is stored with byte 31, and 31 / 255 is about 0.1216, so the
  // opacity is printed too.
  if (opacity_ == alpha() / 255.0) return fmt::format("Color(0x{:08x})", value_);
  return fmt::format("Color(0x{:08x}, opacity {})", value_, opacity_);
}

}  // namespace ui
