#pragma once

#include <string_view>

namespace selka {

// The key keeps the spelling the host application reads.
inline constexpr std::string_view kWidgetEventListKey = "com.tavlin.nimbo.Nimbo-Selka.envent";

// The widget event log: tells the host application what the extension did, through a list of
// event names (newest first) in the app-group suite.
class EventHelper {
 public:
  EventHelper() = delete;

  // Puts the name in front of the stored list (a value that is not a list of texts is
  // replaced). The read and the write are one store transaction, so events logged at the same
  // time by other processes are all kept. Never fails: without the suite the event is dropped.
  static void log(std::string_view event);
};

}  // namespace selka
