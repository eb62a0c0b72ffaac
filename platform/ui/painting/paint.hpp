#pragma once
// How a shape is drawn: colour or gradient, fill or stroke, blur, colour filter.
#include <memory>
#include <optional>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/color.hpp"

namespace ui {

class Gradient;

enum class PaintingStyle { fill, stroke };
enum class StrokeCap { butt, round, square };
enum class StrokeJoin { miter, round, bevel };
enum class BlendMode {
  clear,
  src,
  dst,
  srcOver,
  dstOver,
  srcIn,
  dstIn,
  srcOut,
  dstOut,
  srcATop,
  dstATop,
  xor_,
  plus,
  modulate,
  multiply,
  screen
};
enum class FilterQuality { none, low, medium, high };
// What a mask blur keeps: normal blurs inside and out; solid keeps the shape sharp and blurs
// outside it; outer draws only the blur outside the shape; inner only the blur inside it.
enum class BlurStyle { normal, solid, outer, inner };

// A gradient mapped onto a rectangle (in the coordinates of the shape being drawn).
struct Shader {
  std::shared_ptr<const Gradient> gradient;
  Rect rect;
};

struct ColorFilter {
  Color color;
  BlendMode mode = BlendMode::srcIn;
  bool operator==(const ColorFilter&) const = default;
};

struct Paint {
  Color color{0xFF000000};
  PaintingStyle style = PaintingStyle::fill;
  double strokeWidth = 0;
  StrokeCap strokeCap = StrokeCap::butt;
  StrokeJoin strokeJoin = StrokeJoin::miter;
  bool isAntiAlias = true;
  BlendMode blendMode = BlendMode::srcOver;
  std::optional<Shader> shader = {};
  // Gaussian blur of the shape's mask (box shadows); 0 means none.
  double maskBlurSigma = 0;
  BlurStyle maskBlurStyle = BlurStyle::normal;
  std::optional<ColorFilter> colorFilter = {};
  FilterQuality filterQuality = FilterQuality::low;
};

// Blur sigma for a shadow's blur radius, as the toolkit converts it.
inline double blurRadiusToSigma(double radius) { return radius > 0 ? radius * 0.57735 + 0.5 : 0; }

}  // namespace ui
