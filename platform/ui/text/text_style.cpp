/*
 * Combines, scales, prints and interpolates text styles whose fields may be unset. merge() is the
 * base: it lays the set fields of one style over another, and copyWith() is built on it. Each
 * operation returns a new style and leaves its inputs unchanged.
 */
#include "platform/ui/text/text_style.hpp"

#include <fmt/format.h>

namespace ui {

namespace {
template <class T>
void take(std::optional<T>& into, const std::optional<T>& from) {
  if (from) into = from;
}
}  // namespace

TextStyle TextStyle::merge(const TextStyle& o) const {
  // A style that does not inherit wins whole, so its unset fields stay unset.
  if (!o.inherit) return o;
  TextStyle r = *this;
  take(r.color, o.color);
  take(r.backgroundColor, o.backgroundColor);
  take(r.fontSize, o.fontSize);
  take(r.fontWeight, o.fontWeight);
  take(r.fontStyle, o.fontStyle);
  take(r.letterSpacing, o.letterSpacing);
  take(r.wordSpacing, o.wordSpacing);
  take(r.textBaseline, o.textBaseline);
  take(r.height, o.height);
  take(r.fontFamily, o.fontFamily);
  take(r.fontFamilyFallback, o.fontFamilyFallback);
  take(r.decoration, o.decoration);
  take(r.decorationColor, o.decorationColor);
  take(r.decorationStyle, o.decorationStyle);
  take(r.decorationThickness, o.decorationThickness);
  take(r.faintByDesign, o.faintByDesign);
  return r;
}

TextStyle TextStyle::copyWith(const TextStyle& changes) const {
  TextStyle c = changes;
  // Without this, changes with inherit false would make merge() return them alone and lose this
  // style's fields. The original flag is put back afterwards.
  c.inherit = true;
  TextStyle r = merge(c);
  r.inherit = inherit;
  return r;
}

TextStyle TextStyle::apply(double factor, double delta) const {
  TextStyle r = *this;
  // An unset size stays unset, so it can still come from an enclosing style. Size 14 with factor 2
  // and delta 1 gives 29.
  if (r.fontSize) r.fontSize = *r.fontSize * factor + delta;
  return r;
}

std::string TextStyle::toString() const {
  std::string s = "TextStyle(";
  if (color) s += "color: " + color->toString() + ", ";
  if (fontSize) s += fmt::format("size: {}, ", *fontSize);
  if (fontWeight) s += fmt::format("weight: {}, ", static_cast<int>(*fontWeight));
  if (fontFamily) s += "family: " + *fontFamily + ", ";
  if (height) s += fmt::format("height: {}, ", *height);
  // The opening "TextStyle(" is 10 characters long, so anything longer ends in a comma and a space
  // to cut off.
  if (s.size() > 10) s.resize(s.size() - 2);
  return s + ")";
}

TextStyle lerp(const TextStyle& a, const TextStyle& b, double t) {
  // This also decides fields set on one side only. From size 10 to 20, t = 0.25 gives 12.5, but if
  // only b has a size, it stays unset until t reaches 0.5.
  TextStyle r = t < 0.5 ? a : b;
  if (a.color && b.color) r.color = Color::lerp(*a.color, *b.color, t);
  if (a.fontSize && b.fontSize) r.fontSize = *a.fontSize + (*b.fontSize - *a.fontSize) * t;
  if (a.backgroundColor && b.backgroundColor)
    r.backgroundColor = Color::lerp(*a.backgroundColor, *b.backgroundColor, t);
  if (a.decorationColor && b.decorationColor)
    r.decorationColor = Color::lerp(*a.decorationColor, *b.decorationColor, t);
  return r;
}

}  // namespace ui
