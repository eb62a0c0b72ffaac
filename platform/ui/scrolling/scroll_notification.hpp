#pragma once
// What a Scrollable tells the tree while it moves: start, updates, overscroll, end, the user's
// direction, and changes of its metrics.
#include <optional>

#include "platform/ui/gestures/drag.hpp"
#include "platform/ui/scrolling/notification_listener.hpp"
#include "platform/ui/scrolling/scroll_metrics.hpp"

namespace ui {

// Mixed into viewport widgets: notifications count how many viewports they passed on the way up.
class ViewportNotificationBoundary {
 public:
  virtual ~ViewportNotificationBoundary() = default;
};

class ScrollNotification : public Notification {
 public:
  ScrollNotification(ScrollMetrics metrics, Element* context)
      : metrics(metrics), context(context) {}
  ScrollMetrics metrics;
  // The Scrollable's element (what a listener may look things up from).
  Element* context;
  // How many viewports lie between the Scrollable and the listener (0: the listener's own).
  int depth() const { return depth_; }
  std::string description() const override { return "ScrollNotification"; }

 protected:
  void visitAncestor(const Element& e) const override;

 private:
  mutable int depth_ = 0;
};

class ScrollStartNotification : public ScrollNotification {
 public:
  ScrollStartNotification(ScrollMetrics m, Element* c,
                          std::optional<DragStartDetails> drag = std::nullopt)
      : ScrollNotification(m, c), dragDetails(drag) {}
  std::optional<DragStartDetails> dragDetails;
  std::string description() const override { return "ScrollStartNotification"; }
};

class ScrollUpdateNotification : public ScrollNotification {
 public:
  ScrollUpdateNotification(ScrollMetrics m, Element* c, double scrollDelta,
                           std::optional<DragUpdateDetails> drag = std::nullopt)
      : ScrollNotification(m, c), scrollDelta(scrollDelta), dragDetails(drag) {}
  double scrollDelta;
  // Set when the user's finger moved the content.
  std::optional<DragUpdateDetails> dragDetails;
  std::string description() const override { return "ScrollUpdateNotification"; }
};

class OverscrollNotification : public ScrollNotification {
 public:
  OverscrollNotification(ScrollMetrics m, Element* c, double overscroll, double velocity,
                         std::optional<DragUpdateDetails> drag = std::nullopt)
      : ScrollNotification(m, c), overscroll(overscroll), velocity(velocity), dragDetails(drag) {}
  // The part of a move that was refused (positive past the end).
  double overscroll;
  double velocity;
  std::optional<DragUpdateDetails> dragDetails;
  std::string description() const override { return "OverscrollNotification"; }
};

class ScrollEndNotification : public ScrollNotification {
 public:
  ScrollEndNotification(ScrollMetrics m, Element* c,
                        std::optional<DragEndDetails> drag = std::nullopt)
      : ScrollNotification(m, c), dragDetails(drag) {}
  std::optional<DragEndDetails> dragDetails;
  std::string description() const override { return "ScrollEndNotification"; }
};

class UserScrollNotification : public ScrollNotification {
 public:
  UserScrollNotification(ScrollMetrics m, Element* c, ScrollDirection direction)
      : ScrollNotification(m, c), direction(direction) {}
  ScrollDirection direction;
  std::string description() const override { return "UserScrollNotification"; }
};

// The content or viewport size changed without the offset changing.
class ScrollMetricsNotification : public ScrollNotification {
 public:
  using ScrollNotification::ScrollNotification;
  std::string description() const override { return "ScrollMetricsNotification"; }
};

}  // namespace ui
