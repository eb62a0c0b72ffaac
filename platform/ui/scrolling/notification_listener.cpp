/*
 * Walks from the target element to the root, offering the notification to each listener widget
 * until one accepts it. A listener that throws is reported and counts as not having accepted.
 */
#include "platform/ui/scrolling/notification_listener.hpp"

#include "platform/ui/foundation/error_reporting.hpp"

namespace ui {

void Notification::dispatch(Element* target) const {
  for (Element* e = target; e; e = e->parent()) {
    visitAncestor(*e);
    auto* listener = dynamic_cast<const NotificationListenerBase*>(&e->widget());
    if (!listener) continue;
    try {
      if (listener->handle(*this)) return;
    } catch (...) {
      reportError(
          {std::current_exception(), "widgets library", "while dispatching " + description()});
    }
  }
}

}  // namespace ui
