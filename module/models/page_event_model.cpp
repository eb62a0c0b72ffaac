/*
 * Stamps a page record with the event loop's current time, cut to whole milliseconds since its
 * clock's epoch.
 */
#include "module/models/page_event_model.hpp"

#include "platform/runtime/event_loop.hpp"

namespace app {

void PageEventModel::updateStartTimeToNow() {
  startTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                  runtime::EventLoop::current().now().time_since_epoch())
                  .count();
}

}  // namespace app
