#pragma once

#include "NMBSelkaWidgetExtension/hot_rank/collection_color_scheme.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/viewkit/environment_values.hpp"
#include "platform/viewkit/view.hpp"

namespace selka {

// The colours a hot-rank face paints with, made from the payload's scheme each time a face is
// built. Each colour falls back on its own: a bad light text gives white, a bad dark text black.
struct CollectionPalette {
  // Clear for a dark scheme, black at 50% for a light one: it dims the gradient and the header.
  // A scheme said to be dark whose colours would not carry the faces' white texts, as they are
  // painted over what shows through them, is dimmed too.
  ui::Color mask;
  // The top of the gradient.
  ui::Color light;
  // The bottom of the gradient and the header's background.
  ui::Color dark;

  static CollectionPalette of(const CollectionColorScheme& scheme,
                              const viewkit::EnvironmentValues& environment);

  // A face over the palette: dimmed by the mask, on the gradient, out to the widget's edges.
  viewkit::AnyView behind(viewkit::AnyView face) const;
};

}  // namespace selka
