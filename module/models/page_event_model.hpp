#pragma once

#include <cstdint>
#include <string>

namespace app {

// One tracked page of page-flow tracking.
struct PageEventModel {
  std::string uri;
  // The URL of the page it was reached from; empty when there is none.
  std::string referer;
  // Milliseconds since the epoch when the current visible period began; 0 while stopped.
  std::int64_t startTime = 0;
  // Seconds of earlier visible periods not yet logged.
  double duration = 0;

  void updateStartTimeToNow();
};

}  // namespace app
