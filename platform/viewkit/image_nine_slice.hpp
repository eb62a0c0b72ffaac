#pragma once
// A picture stretched with caps (nine slices): the corners keep their size, the edges stretch
// along their side and the centre both ways, so a frame drawn in the picture keeps its border
// width at any size. Caps larger than the box shrink in proportion so they meet.
#include <memory>

#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui/widgets/widget.hpp"
#include "platform/viewkit/edge_insets.hpp"

namespace viewkit {

// The widget that paints `pixels` (pixelsPerPoint pixels a point) into its whole box with caps of
// `capInsets` points; it fills what it is offered.
ui::WidgetPtr nineSliceImage(std::shared_ptr<const ui::Bitmap> pixels, double pixelsPerPoint,
                             EdgeInsets capInsets);

}  // namespace viewkit
