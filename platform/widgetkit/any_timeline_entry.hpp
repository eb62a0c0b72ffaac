#pragma once
// An entry of any widget, as the system keeps it: its date, the entry value itself and the view
// that the widget's configuration makes of it.
#include <any>
#include <functional>
#include <vector>

#include "platform/viewkit/view.hpp"
#include "platform/widgetkit/timeline_reload_policy.hpp"

namespace widgetkit {

struct AnyTimelineEntry {
  runtime::Instant date = {};
  std::any value = {};
  std::function<viewkit::AnyView()> view = {};

  // The entry as its own type; null when it is of another type.
  template <class E>
  const E* as() const {
    return std::any_cast<E>(&value);
  }
};

struct AnyTimeline {
  std::vector<AnyTimelineEntry> entries;
  TimelineReloadPolicy policy = TimelineReloadPolicy::atEnd();
};

}  // namespace widgetkit
