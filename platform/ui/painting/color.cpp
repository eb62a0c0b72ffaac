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
  return fromARGB(toByte(unitClamp(opacity) * 255.0), r, g, b);
}

Color Color::withOpacity(double opacity) const {
  return withAlpha(toByte(unitClamp(opacity) * 255.0));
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
  return fromARGB(ch(a.alpha(), b.alpha()), ch(a.red(), b.red()), ch(a.green(), b.green()),
                  ch(a.blue(), b.blue()));
}

Color Color::alphaBlend(Color fg, Color bg) {
  int a = fg.alpha();
  if (a == 0) return bg;
  if (a == 255) return fg;
  int inv = 255 - a;
  int ba = bg.alpha();
  if (ba == 255) {
    return fromARGB(255, (a * fg.red() + inv * bg.red()) / 255,
                    (a * fg.green() + inv * bg.green()) / 255,
                    (a * fg.blue() + inv * bg.blue()) / 255);
  }
  int outA = a + (ba * inv) / 255;
  if (outA == 0) return transparent();
  auto mix = [&](int f, int b) { return (f * a + (b * ba * inv) / 255) / outA; };
  return fromARGB(outA, mix(fg.red(), bg.red()), mix(fg.green(), bg.green()),
                  mix(fg.blue(), bg.blue()));
}

std::string Color::toString() const { return fmt::format("Color(0x{:08x})", value_); }

}  // namespace ui
