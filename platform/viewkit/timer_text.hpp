#pragma once
// A text in the timer style: the time from `date` to the moment of drawing (or back, for a date
// ahead), as "m:ss" below an hour and "h:mm:ss" from then on. The moment is the environment's
// `now`, else the event loop's clock.
#include "platform/runtime/clock.hpp"
#include "platform/viewkit/view.hpp"

namespace viewkit {

struct TimerText : View<TimerText> {
  runtime::Instant date;

  explicit TimerText(runtime::Instant from) : date(from) {}
  ui::WidgetPtr build(const ViewContext& context) const;
};

// The timer text for a span of time (its sign ignored; cut to whole seconds).
std::string timerText(runtime::Duration span);

}  // namespace viewkit
