#pragma once
// What a scroll position needs from the widget that shows it (the Scrollable's state).
#include "platform/ui/scheduler/ticker_provider.hpp"
#include "platform/ui/scrolling/axis_direction.hpp"

namespace ui {

class Element;

class ScrollContext {
 public:
  virtual ~ScrollContext() = default;
  // Where scroll notifications start bubbling; none while unmounted.
  virtual Element* notificationContext() = 0;
  // Tickers for flings and animated scrolls.
  virtual TickerProvider& vsync() = 0;
  virtual AxisDirection axisDirection() const = 0;
  // Lets taps reach the content again, or keeps them away (during a fling).
  virtual void setIgnorePointer(bool) {}
  // Turns the drag recognizers on or off (off when the physics refuse user offsets).
  virtual void setCanDrag(bool) {}
  virtual double devicePixelRatio() const { return 1.0; }
};

}  // namespace ui
