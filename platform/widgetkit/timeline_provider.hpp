#pragma once
// A widget's source of entries. The system asks for a placeholder (at once, drawn redacted), a
// snapshot (one entry, for the gallery and quick looks) and a timeline. Snapshot and timeline
// answer through their completion, exactly once, possibly later and from another thread.
#include "platform/widgetkit/completion.hpp"
#include "platform/widgetkit/timeline.hpp"
#include "platform/widgetkit/timeline_provider_context.hpp"

namespace widgetkit {

template <TimelineEntry E>
class TimelineProvider {
 public:
  using Entry = E;
  virtual ~TimelineProvider() = default;
  virtual E placeholder(const TimelineProviderContext& context) const = 0;
  virtual void getSnapshot(const TimelineProviderContext& context,
                           Completion<E> completion) const = 0;
  virtual void getTimeline(const TimelineProviderContext& context,
                           Completion<Timeline<E>> completion) const = 0;
};

}  // namespace widgetkit
