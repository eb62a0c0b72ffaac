/*
 * Builds the entries the podcast widgets draw from the settings the host stores. makeEntry starts
 * from a complete default entry and replaces a field only when the stored value passes its checks,
 * so snapshot and timeline need no error path. The play state and the playlist are stored under
 * separate keys and meet in storedPlaylist. placeholderEntry reads no settings at all.
 */
#include "NMBSelkaWidgetExtension/podcast/playlist_provider.hpp"

#include <cmath>
#include <string>

#include "NMBSelkaWidgetExtension/request/app_group.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"

namespace selka {
namespace {

runtime::Instant now() { return runtime::EventLoop::current().now(); }

// The playlist as the host stored it; empty when absent or when it does not decode. One item
// that does not decode empties the whole list.
std::vector<AudioItem> storedPlaylist(const foundation::UserDefaults& suite) {
  const auto data = suite.dataForKey(kPodcastPlaylistKey);
  if (!data) return {};
  // A missing state reads as 0, which is stop.
  const auto state =
      audioPlayStateFromRawValue(suite.integerForKey(kPodcastPlayStateKey).value_or(0));
  std::vector<AudioItem> items;
  try {
    items = AudioItem::listFromJson(runtime::json::decode(
        std::string_view(reinterpret_cast<const char*>(data->data()), data->size())));
  } catch (const runtime::Error&) {
    return {};
  }
  // The stored state belongs to the current episode alone, so it goes on the first item, after
  // decoding so that it wins. The check comes first because front() on an empty vector is
  // undefined.
  if (!items.empty()) items.front().playState = state;
  return items;
}

}  // namespace

PlaylistEntry PlaylistProvider::makeEntry() {
  const auto suite = foundation::UserDefaults::initWithSuiteName(kAppGroupSuiteName);
  // Read once, so the entry's date and its fallback position time are the same instant.
  const auto at = now();
  PlaylistEntry entry{.date = at, .rateValue = 1.0F, .lastPosUpdateAt = at};
  // Without the suite the entry stays signed out and empty, which the views draw as the sign-in
  // prompt.
  if (!suite) return entry;
  entry.items = storedPlaylist(*suite);
  entry.isLogin = suite->stringForKey(kAccessTokenKey).has_value();
  // Stored as a real; an integer rate counts too, the way the platform reads numbers.
  std::optional<double> rate = suite->doubleForKey(kPodcastRateValueKey);
  if (!rate) {
    if (const auto whole = suite->integerForKey(kPodcastRateValueKey))
      rate = static_cast<double>(*whole);
  }
  const auto narrow = static_cast<float>(rate.value_or(0));
  // The narrowed value is tested again because a positive double can be lost as a float: 1e-50
  // becomes 0. A rejected rate leaves 1.0.
  if (rate && *rate > 0 && narrow > 0 && std::isfinite(narrow)) entry.rateValue = narrow;
  // A value that is absent, not a date or not convertible leaves the time at now.
  if (const auto stored = suite->objectForKey(kPodcastLastPosUpdateAtKey)) {
    if (const auto date = stored->date()) {
      if (const auto instant = date->toInstant()) entry.lastPosUpdateAt = *instant;
    }
  }
  return entry;
}

PlaylistEntry PlaylistProvider::placeholderEntry() {
  const auto at = now();
  // The file URL of the empty path: it names no image, so no cover loads.
  const auto empty = foundation::URL::URLWithString("file:///").value();
  PlaylistEntry entry{
      .date = at, .rateValue = 1.0F, .lastPosUpdateAt = at, .isLogin = true, .isPlaceholder = true};
  for (int i = 0; i < 5; ++i) {
    // The ids "0" to "4" must differ: the playlist draws every row that shares the first item's id
    // as the current one.
    entry.items.push_back(AudioItem{.id = std::to_string(i),
                                    .title = "哈哈哈哈哈哈哈哈哈哈",
                                    .duration = 3600,
                                    .url = empty,
                                    .coverURL = empty,
                                    .lastPlayedPos = 0});
  }
  return entry;
}

PlaylistEntry PlaylistProvider::placeholder(const widgetkit::TimelineProviderContext&) const {
  return placeholderEntry();
}

void PlaylistProvider::getSnapshot(const widgetkit::TimelineProviderContext&,
                                   widgetkit::Completion<PlaylistEntry> completion) const {
  completion(makeEntry());
}

void PlaylistProvider::getTimeline(
    const widgetkit::TimelineProviderContext&,
    widgetkit::Completion<widgetkit::Timeline<PlaylistEntry>> completion) const {
  widgetkit::Timeline<PlaylistEntry> timeline;
  // One entry is enough, since a playing episode's position is shown by a timer view and not by
  // further entries.
  timeline.entries.push_back(makeEntry());
  timeline.policy = widgetkit::TimelineReloadPolicy::never();
  completion(std::move(timeline));
}

}  // namespace selka
