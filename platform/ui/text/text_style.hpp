#pragma once
// The look of a run of text. Every field is optional: an unset field is taken from the
// enclosing style (merge), and finally from the text engine's defaults.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/painting/color.hpp"

namespace ui {

enum class FontWeight : int {
  w100 = 100,
  w200 = 200,
  w300 = 300,
  w400 = 400,
  w500 = 500,
  w600 = 600,
  w700 = 700,
  w800 = 800,
  w900 = 900,
  normal = 400,
  bold = 700
};
enum class FontStyle { normal, italic };
enum class TextBaseline { alphabetic, ideographic };
enum class TextDecorationStyle { solid, double_, dotted, dashed, wavy };

// A set of lines drawn with the text.
struct TextDecoration {
  int mask = 0;
  static constexpr TextDecoration none() { return {0}; }
  static constexpr TextDecoration underline() { return {1}; }
  static constexpr TextDecoration overline() { return {2}; }
  static constexpr TextDecoration lineThrough() { return {4}; }
  static constexpr TextDecoration combine(std::initializer_list<TextDecoration> ds) {
    int m = 0;
    for (auto d : ds) m |= d.mask;
    return {m};
  }
  constexpr bool contains(TextDecoration other) const { return (mask | other.mask) == mask; }
  constexpr bool operator==(const TextDecoration&) const = default;
};

struct TextStyle {
  // When false, merging this style into another replaces it instead of filling its gaps.
  bool inherit = true;
  std::optional<Color> color = {};
  std::optional<Color> backgroundColor = {};
  std::optional<double> fontSize = {};
  std::optional<FontWeight> fontWeight = {};
  std::optional<FontStyle> fontStyle = {};
  std::optional<double> letterSpacing = {};
  std::optional<double> wordSpacing = {};
  std::optional<TextBaseline> textBaseline = {};
  // Line height as a multiple of the font size.
  std::optional<double> height = {};
  std::optional<std::string> fontFamily = {};
  std::optional<std::vector<std::string>> fontFamilyFallback = {};
  std::optional<TextDecoration> decoration = {};
  std::optional<Color> decorationColor = {};
  std::optional<TextDecorationStyle> decorationStyle = {};
  std::optional<double> decorationThickness = {};
  // The text is meant to be faint (a disabled control at reduced opacity): the legibility check
  // leaves it alone. Set where such a text is built; never to quiet the check elsewhere.
  std::optional<bool> faintByDesign = {};

  // The fields set in `other` replace those here; when other.inherit is false, other itself.
  TextStyle merge(const TextStyle& other) const;
  // Like merge, but keeps this style's inherit flag: the Dart-style copyWith.
  TextStyle copyWith(const TextStyle& changes) const;
  // Scales and shifts the size, for text scaling.
  TextStyle apply(double fontSizeFactor, double fontSizeDelta = 0) const;
  bool operator==(const TextStyle&) const = default;
  std::string toString() const;
};

// Interpolates sizes and colours; other fields switch at t = 0.5.
TextStyle lerp(const TextStyle& a, const TextStyle& b, double t);

}  // namespace ui
