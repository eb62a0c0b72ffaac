/*
 * Works out the colour at a position along a gradient, and copies and compares the three gradient
 * shapes. Positions go through resolvedStops, which pairs each colour with a stop, before colorAt
 * blends the two neighbours. The shapes add only their geometry; colours, stops and tile mode live
 * in the base class.
 */
#include "platform/ui/painting/gradient.hpp"

#include <algorithm>

namespace ui {

// Given stops count only when there is one for each colour: two stops for three colours are
// ignored and 0, 0.5, 1 used.
std::vector<double> Gradient::resolvedStops() const {
  if (stops.size() == colors.size() && !stops.empty()) return stops;
  std::vector<double> out;
  // A single colour would divide 0 by 0 below.
  if (colors.size() == 1) return {0.0};
  for (std::size_t i = 0; i < colors.size(); ++i)
    out.push_back(static_cast<double>(i) / static_cast<double>(colors.size() - 1));
  return out;
}

Color Gradient::colorAt(double t) const {
  if (colors.empty()) return Color::transparent();
  auto s = resolvedStops();
  if (t <= s.front()) return colors.front();
  if (t >= s.back()) return colors.back();
  for (std::size_t i = 1; i < s.size(); ++i) {
    // The first stop at or past t wins, so two equal stops make a hard edge: with 0, 0.5, 0.5, 1,
    // t = 0.5 gives the second colour and anything just above starts from the third.
    if (t <= s[i]) {
      double span = s[i] - s[i - 1];
      double local = span > 0 ? (t - s[i - 1]) / span : 1.0;
      return Color::lerp(colors[i - 1], colors[i], local);
    }
  }
  // Reached when no comparison holds, as with a NaN position.
  return colors.back();
}

namespace {
std::vector<Color> scaled(const std::vector<Color>& colors, double factor) {
  std::vector<Color> out;
  out.reserve(colors.size());
  // Multiplies the opacity already there: 0.5 scaled by 0.5 asks for 0.25.
  for (auto c : colors) out.push_back(c.withOpacity(c.opacity() * factor));
  return out;
}
}  // namespace

LinearGradient::LinearGradient(Args a) : begin(a.begin), end(a.end) {
  colors = std::move(a.colors);
  stops = std::move(a.stops);
  tileMode = a.tileMode;
}

std::shared_ptr<const Gradient> LinearGradient::withOpacityScaled(double factor) const {
  return std::make_shared<LinearGradient>(
      Args{begin, end, scaled(colors, factor), stops, tileMode});
}

bool LinearGradient::equals(const Gradient& other) const {
  // Null for another kind of gradient, so the answer is false.
  auto* o = dynamic_cast<const LinearGradient*>(&other);
  return o && o->begin == begin && o->end == end && o->colors == colors && o->stops == stops &&
         o->tileMode == tileMode;
}

RadialGradient::RadialGradient(Args a) : center(a.center), radius(a.radius) {
  colors = std::move(a.colors);
  stops = std::move(a.stops);
  tileMode = a.tileMode;
}

std::shared_ptr<const Gradient> RadialGradient::withOpacityScaled(double factor) const {
  return std::make_shared<RadialGradient>(
      Args{center, radius, scaled(colors, factor), stops, tileMode});
}

bool RadialGradient::equals(const Gradient& other) const {
  auto* o = dynamic_cast<const RadialGradient*>(&other);
  return o && o->center == center && o->radius == radius && o->colors == colors &&
         o->stops == stops && o->tileMode == tileMode;
}

SweepGradient::SweepGradient(Args a)
    : center(a.center), startAngle(a.startAngle), endAngle(a.endAngle) {
  colors = std::move(a.colors);
  stops = std::move(a.stops);
  tileMode = a.tileMode;
}

std::shared_ptr<const Gradient> SweepGradient::withOpacityScaled(double factor) const {
  return std::make_shared<SweepGradient>(
      Args{center, startAngle, endAngle, scaled(colors, factor), stops, tileMode});
}

bool SweepGradient::equals(const Gradient& other) const {
  auto* o = dynamic_cast<const SweepGradient*>(&other);
  return o && o->center == center && o->startAngle == startAngle && o->endAngle == endAngle &&
         o->colors == colors && o->stops == stops && o->tileMode == tileMode;
}

}  // namespace ui
