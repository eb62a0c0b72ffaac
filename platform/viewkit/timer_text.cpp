#include "platform/viewkit/timer_text.hpp"

#include <fmt/format.h>

#include <chrono>

#include "platform/runtime/event_loop.hpp"
#include "platform/viewkit/text.hpp"

namespace viewkit {

std::string timerText(runtime::Duration span) {
  // Microseconds as a 64-bit count: every span fits, and its magnitude in seconds does too.
  std::int64_t secs = std::chrono::duration_cast<std::chrono::seconds>(span).count();
  if (secs < 0) secs = -secs;
  const std::int64_t hours = secs / 3600;
  const std::int64_t minutes = secs / 60 % 60;
  const std::int64_t seconds = secs % 60;
  if (hours > 0) return fmt::format("{}:{:02}:{:02}", hours, minutes, seconds);
  return fmt::format("{}:{:02}", minutes, seconds);
}

ui::WidgetPtr TimerText::build(const ViewContext& context) const {
  const runtime::Instant now =
      context.environment.now.value_or(runtime::EventLoop::current().now());
  return Text(timerText(now - date)).build(context);
}

}  // namespace viewkit
