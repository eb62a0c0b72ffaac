#include "platform/ui/scrolling/scroll_notification.hpp"

#include "platform/ui/widgets/element.hpp"

namespace ui {

void ScrollNotification::visitAncestor(const Element& e) const {
  if (!dynamic_cast<const ViewportNotificationBoundary*>(&e.widget())) return;
  // The Scrollable's own viewport sits below it and is never passed; any viewport met on the
  // way up belongs to an enclosing scroll view.
  ++depth_;
}

}  // namespace ui
