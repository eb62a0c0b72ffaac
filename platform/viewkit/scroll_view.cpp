/*
 * Builds the content in the same context as the scroll view itself and wraps it in a single-child
 * scroller along the chosen axis.
 */
#include "platform/viewkit/scroll_view.hpp"

#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/scrollbar.hpp"

namespace viewkit {

ui::WidgetPtr ScrollView::build(const ViewContext& context) const {
  ui::WidgetPtr scroll = ui::make<ui::SingleChildScrollView>(
      {.scrollDirection = axis == Axis::vertical ? ui::Axis::vertical : ui::Axis::horizontal,
       .primary = false,
       .child = content.build(context)});
  return scroll;
}

}  // namespace viewkit
