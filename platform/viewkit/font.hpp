#pragma once
// A font as views name it: a size in points, a weight, an optional family (a font of the
// extension's bundle, or the system font when none) and a slant.
#include <optional>
#include <string>

#include "platform/ui/text/text_style.hpp"

namespace viewkit {

struct Font {
  enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

  double size = 17;
  Weight weight = Weight::regular;
  std::optional<std::string> family = {};
  bool italic = false;

  static Font system(double size, Weight weight = Weight::regular) { return {size, weight}; }
  static Font custom(std::string family, double size) { return {size, Weight::regular, family}; }
  // The text styles, at the default content size.
  static Font largeTitle() { return {34}; }
  static Font title() { return {28}; }
  static Font title2() { return {22}; }
  static Font title3() { return {20}; }
  static Font headline() { return {17, Weight::semibold}; }
  static Font body() { return {17}; }
  static Font callout() { return {16}; }
  static Font subheadline() { return {15}; }
  static Font footnote() { return {13}; }
  static Font caption() { return {12}; }
  static Font caption2() { return {11}; }

  Font weighted(Weight w) const {
    Font f = *this;
    f.weight = w;
    return f;
  }
  Font bold() const { return weighted(Weight::bold); }
  Font italicised() const {
    Font f = *this;
    f.italic = true;
    return f;
  }

  ui::FontWeight uiWeight() const;
  friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace viewkit
