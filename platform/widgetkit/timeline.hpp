#pragma once
// A timeline: the entries a widget shows, each from its date on, and when to ask for the next.
// An entry type is any value with a `date` (runtime::Instant).
#include <concepts>
#include <vector>

#include "platform/widgetkit/timeline_reload_policy.hpp"

namespace widgetkit {

template <class E>
concept TimelineEntry = std::copy_constructible<E> && requires(const E& e) {
  { e.date } -> std::convertible_to<runtime::Instant>;
};

template <TimelineEntry E>
struct Timeline {
  std::vector<E> entries;
  TimelineReloadPolicy policy = TimelineReloadPolicy::atEnd();
};

}  // namespace widgetkit
