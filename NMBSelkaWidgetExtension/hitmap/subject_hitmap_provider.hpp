#pragma once

#include <functional>
#include <optional>

#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_entry.hpp"
#include "platform/widgetkit/timeline_provider.hpp"

namespace selka {

// The hitmap's provider: every snapshot and timeline fetches the payload afresh (a new fetch
// cancels any hitmap request still in flight) and the timeline reloads an hour later. The
// snapshot falls back to the bundle's sample payload; a timeline whose fetch fails is empty and
// still reloads an hour later.
class SubjectHitmapProvider final : public widgetkit::TimelineProvider<SubjectHitmapEntry> {
 public:
  SubjectHitmapEntry placeholder(const widgetkit::TimelineProviderContext& context) const override;
  void getSnapshot(const widgetkit::TimelineProviderContext& context,
                   widgetkit::Completion<SubjectHitmapEntry> completion) const override;
  void getTimeline(
      const widgetkit::TimelineProviderContext& context,
      widgetkit::Completion<widgetkit::Timeline<SubjectHitmapEntry>> completion) const override;

  // The entry of the bundle's "hitmap.json", dated now. A missing or undecodable sample is a
  // broken build: throws runtime::StateError.
  static SubjectHitmapEntry sampleEntry();
  // Cancels pending hitmap requests, sends a new one and passes on its entry, or none on any
  // failure (cancellation too). The entry is dated at the reply.
  static void fetchEntry(std::function<void(std::optional<SubjectHitmapEntry>)> completion);
  // One hour after `now` on the current calendar (23:30 gives 00:30 of the next day).
  static runtime::Instant reloadDate(runtime::Instant now);
};

}  // namespace selka
