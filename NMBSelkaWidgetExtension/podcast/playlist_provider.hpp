#pragma once

#include <string_view>

#include "NMBSelkaWidgetExtension/podcast/playlist_entry.hpp"
#include "platform/widgetkit/timeline_provider.hpp"

namespace selka {

// App-group keys of the podcast play state, written by the host application.
inline constexpr std::string_view kPodcastPlaylistKey = "com.tavlin.nimbo.PodcastWidget.playlist";
inline constexpr std::string_view kPodcastPlayStateKey = "com.tavlin.nimbo.PodcastWidget.playState";
inline constexpr std::string_view kPodcastRateValueKey = "com.tavlin.nimbo.PodcastWidget.rateValue";
inline constexpr std::string_view kPodcastLastPosUpdateAtKey =
    "com.tavlin.nimbo.PodcastWidget.lastPosUpdateAt";

// The provider of the three podcast widgets: it reads the host application's play state from
// the app group at every call, fetches nothing and never asks for a reload (the host asks the
// system when its state changes). Nothing it reads can make it fail: every unusable value
// falls back to its default.
class PlaylistProvider final : public widgetkit::TimelineProvider<PlaylistEntry> {
 public:
  PlaylistEntry placeholder(const widgetkit::TimelineProviderContext& context) const override;
  void getSnapshot(const widgetkit::TimelineProviderContext& context,
                   widgetkit::Completion<PlaylistEntry> completion) const override;
  void getTimeline(
      const widgetkit::TimelineProviderContext& context,
      widgetkit::Completion<widgetkit::Timeline<PlaylistEntry>> completion) const override;

  // The live entry from the app-group settings, dated now.
  static PlaylistEntry makeEntry();
  // Five sample episodes, signed in, marked as placeholder.
  static PlaylistEntry placeholderEntry();
};

}  // namespace selka
