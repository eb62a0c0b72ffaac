/*
 * Works out the single colour that results from drawing one colour over another in a given blend
 * mode. blendColors premultiplies both inputs, picks a formula for the colour channels and another
 * for alpha, and runs them through each. unpremul then turns the result back into a plain 8-bit
 * colour. The arithmetic is in doubles from 0 to 1, rounded only at the end, and no state is kept.
 */
#include "platform/ui_raster/color_blend.hpp"

#include <algorithm>
#include <cmath>

namespace ui::raster {

namespace {

// Channels are already multiplied by a, so for a converted Color none exceeds a.
struct Premul {
  double r, g, b, a;
};

Premul premul(Color c) {
  double a = c.opacity();
  return {c.red() / 255.0 * a, c.green() / 255.0 * a, c.blue() / 255.0 * a, a};
}

Color unpremul(Premul p) {
  double a = std::clamp(p.a, 0.0, 1.0);
  // Nothing visible remains at zero alpha, and returning here avoids dividing by it.
  if (a <= 0) return Color::transparent();
  auto ch = [&](double v) {
    // A premultiplied 0.25 at alpha 0.5 is 0.5 again, which rounds to 128. The clamp absorbs a
    // channel that ends up slightly above alpha.
    return static_cast<int>(std::lround(std::clamp(v / a, 0.0, 1.0) * 255.0));
  };
  return Color::fromARGB(static_cast<int>(std::lround(a * 255.0)), ch(p.r), ch(p.g), ch(p.b));
}

// Applies f(s, d, sa, da) to every colour channel and g(sa, da) to alpha.
template <class F, class G>
Premul each(const Premul& s, const Premul& d, F f, G g) {
  return {f(s.r, d.r, s.a, d.a), f(s.g, d.g, s.a, d.a), f(s.b, d.b, s.a, d.a), g(s.a, d.a)};
}

}  // namespace

Color blendColors(Color src, Color dst, BlendMode mode) {
  Premul s = premul(src), d = premul(dst);
  // Starts as zeros, so a mode outside the cases gives transparent.
  Premul out{};
  switch (mode) {
    case BlendMode::clear:
      out = {0, 0, 0, 0};
      break;
    case BlendMode::src:
      out = s;
      break;
    case BlendMode::dst:
      out = d;
      break;
    case BlendMode::srcOver:
      // White at alpha 0.5 over opaque black gives channels 0.5 + 0 * 0.5 = 0.5 and alpha 0.5 + 1
      // * 0.5 = 1, an opaque mid grey.
      out = each(
          s, d, [](double x, double y, double xa, double) { return x + y * (1 - xa); },
          [](double xa, double ya) { return xa + ya * (1 - xa); });
      break;
    case BlendMode::dstOver:
      out = each(
          s, d, [](double x, double y, double, double ya) { return y + x * (1 - ya); },
          [](double xa, double ya) { return ya + xa * (1 - ya); });
      break;
    case BlendMode::srcIn:
      out = each(
          s, d, [](double x, double, double, double ya) { return x * ya; },
          [](double xa, double ya) { return xa * ya; });
      break;
    case BlendMode::dstIn:
      out = each(
          s, d, [](double, double y, double xa, double) { return y * xa; },
          [](double xa, double ya) { return xa * ya; });
      break;
    case BlendMode::srcOut:
      out = each(
          s, d, [](double x, double, double, double ya) { return x * (1 - ya); },
          [](double xa, double ya) { return xa * (1 - ya); });
      break;
    case BlendMode::dstOut:
      out = each(
          s, d, [](double, double y, double xa, double) { return y * (1 - xa); },
          [](double xa, double ya) { return ya * (1 - xa); });
      break;
    case BlendMode::srcATop:
      // The alpha terms xa * ya + ya * (1 - xa) add up to ya, so the destination's alpha is kept.
      out = each(
          s, d, [](double x, double y, double xa, double ya) { return x * ya + y * (1 - xa); },
          [](double, double ya) { return ya; });
      break;
    case BlendMode::dstATop:
      out = each(
          s, d, [](double x, double y, double xa, double ya) { return y * xa + x * (1 - ya); },
          [](double xa, double) { return xa; });
      break;
    case BlendMode::xor_:
      // Each side survives only where the other is absent; two opaque colours leave alpha 1 + 1 -
      // 2 = 0.
      out = each(
          s, d,
          [](double x, double y, double xa, double ya) { return x * (1 - ya) + y * (1 - xa); },
          [](double xa, double ya) { return xa + ya - 2 * xa * ya; });
      break;
    case BlendMode::plus:
      out = each(
          s, d, [](double x, double y, double, double) { return std::min(1.0, x + y); },
          [](double xa, double ya) { return std::min(1.0, xa + ya); });
      break;
    case BlendMode::modulate:
      out = each(
          s, d, [](double x, double y, double, double) { return x * y; },
          [](double xa, double ya) { return xa * ya; });
      break;
    case BlendMode::multiply:
      out = each(
          s, d,
          [](double x, double y, double xa, double ya) {
            // The first two terms keep each colour where the other does not cover it. They vanish
            // when both are opaque, leaving the plain product that modulate always uses.
            return x * (1 - ya) + y * (1 - xa) + x * y;
          },
          [](double xa, double ya) { return xa + ya - xa * ya; });
      break;
    case BlendMode::screen:
      // No alpha is needed for the channels, because on premultiplied values the coverage terms
      // cancel out.
      out = each(
          s, d, [](double x, double y, double, double) { return x + y - x * y; },
          [](double xa, double ya) { return xa + ya - xa * ya; });
      break;
  }
  return unpremul(out);
}

}  // namespace ui::raster
