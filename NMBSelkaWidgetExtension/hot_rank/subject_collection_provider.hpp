#pragma once

#include <string_view>

#include "NMBSelkaWidgetExtension/hot_rank/subject_collection_entry.hpp"
#include "platform/widgetkit/timeline_provider.hpp"

namespace selka {

// The sample payload among the bundle's resources ("<name>.json").
inline constexpr std::string_view kSubjectCollectionSampleResource =
    "subject_real_time_hotest_items";

// The placeholder entry: the main bundle's sample payload, read and decoded at every call,
// dated now. The file ships with the extension, so one that is missing or does not decode is a
// broken build: this throws runtime::StateError and the extension stops.
SubjectCollectionEntry sampleEntry();

// Fetches the hot rank afresh for every snapshot and timeline; keeps nothing between calls.
// A failed fetch gives the placeholder as the snapshot and an empty timeline; every timeline
// asks to be reloaded one hour after it was asked for.
class SubjectCollectionProvider final : public widgetkit::TimelineProvider<SubjectCollectionEntry> {
 public:
  SubjectCollectionEntry placeholder(
      const widgetkit::TimelineProviderContext& context) const override;
  void getSnapshot(const widgetkit::TimelineProviderContext& context,
                   widgetkit::Completion<SubjectCollectionEntry> completion) const override;
  void getTimeline(
      const widgetkit::TimelineProviderContext& context,
      widgetkit::Completion<widgetkit::Timeline<SubjectCollectionEntry>> completion) const override;
};

}  // namespace selka
