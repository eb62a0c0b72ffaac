#pragma once
// How far an inline placeholder reaches above and below the baseline, the same for every text
// engine: only the text's own ascent and descent differ between them.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/ui/text/paragraph.hpp"

namespace ui {

struct PlaceholderExtent {
  double ascent = 0;
  double descent = 0;
};

inline PlaceholderExtent placeholderExtent(PlaceholderAlignment alignment, double height,
                                           std::optional<double> baselineOffset, double textAscent,
                                           double textDescent) {
  const double h = height;
  switch (alignment) {
    case PlaceholderAlignment::baseline: {
      const double b = baselineOffset && std::isfinite(*baselineOffset)
                           ? std::clamp(*baselineOffset, 0.0, h)
                           : h;
      return {b, h - b};
    }
    case PlaceholderAlignment::aboveBaseline:
      return {h, 0};
    case PlaceholderAlignment::belowBaseline:
      return {0, h};
    case PlaceholderAlignment::top:
      return {textAscent, h - textAscent};
    case PlaceholderAlignment::bottom:
      return {h - textDescent, textDescent};
    case PlaceholderAlignment::middle: {
      const double mid = (textAscent - textDescent) / 2;
      return {h / 2 + mid, h / 2 - mid};
    }
  }
  return {h, 0};
}

}  // namespace ui
