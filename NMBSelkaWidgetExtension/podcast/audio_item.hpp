#pragma once

#include <optional>
#include <string>
#include <vector>

#include "NMBSelkaWidgetExtension/hot_rank/collection_color_scheme.hpp"
#include "NMBSelkaWidgetExtension/podcast/audio_play_state.hpp"
#include "platform/foundation/url.hpp"
#include "platform/runtime/json.hpp"

namespace selka {

// One podcast episode as the host application stores it (camelCase keys). Equal when the ids
// are equal.
struct AudioItem {
  std::string id;
  std::string title;
  std::optional<std::string> info = {};
  // Seconds.
  double duration = 0;
  foundation::URL url;
  foundation::URL coverURL;
  // Seconds: the position the host application last stored.
  double lastPlayedPos = 0;
  // Not coded: the provider sets it for the first episode only.
  AudioPlayState playState = AudioPlayState::stop;
  std::optional<foundation::URL> coverTapURL = {};
  std::optional<CollectionColorScheme> colorScheme = {};

  // Reads one item; throws runtime::TypeError or runtime::FormatException for a missing
  // required key, a value of the wrong type or a URL text that is no URL (the empty one too).
  // "playState" is not read; null counts as absent for the optional keys.
  static AudioItem fromJson(const runtime::Json& value);
  // A whole list, all or nothing.
  static std::vector<AudioItem> listFromJson(const runtime::Json& value);
  // The coded keys in declaration order; absent optionals left out; no "playState".
  runtime::Json toJson() const;

  // Preparing or playing.
  bool isPlaying() const { return playState != AudioPlayState::stop; }
  // The row's link: coverTapURL, or the bare app link, with "source=home_podcast_widget" added.
  foundation::URL tapURL() const;

  friend bool operator==(const AudioItem& a, const AudioItem& b) { return a.id == b.id; }
};

}  // namespace selka
