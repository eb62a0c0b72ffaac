#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "NMBSelkaWidgetExtension/event/event_helper.hpp"
#include "platform/foundation/session.hpp"

namespace selka {

// The extension's request session object: made on first use, kept for the life of the
// process. It keeps no state; requests go out on the typed layer's shared session.
class APISession {
 public:
  static APISession& shared();

  // The session widget requests are sent on.
  foundation::Session& session() const { return foundation::Session::shared(); }

  APISession(const APISession&) = delete;
  APISession& operator=(const APISession&) = delete;

 private:
  APISession() = default;
};

// The event recorded after a daily-movie payload was fetched and decoded.
inline constexpr std::string_view kCalendarFetchedEvent = "widget_calendar_fetched";

// The reply handler of the daily-movie request: the payload or, on any failure (transport,
// cancellation, status, parse, decode), nothing. After a success the event is recorded once the
// completion has returned.
template <class Payload>
void handleCalendarReply(const foundation::Result<Payload>& result,
                         const std::function<void(std::optional<Payload>)>& completion) {
  if (!result.ok()) {
    if (completion) completion(std::nullopt);
    return;
  }
  if (completion) completion(result.value());
  EventHelper::log(kCalendarFetchedEvent);
}

}  // namespace selka
