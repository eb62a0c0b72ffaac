#pragma once

#include <vector>

#include "NMBSelkaWidgetExtension/podcast/audio_item.hpp"
#include "platform/runtime/clock.hpp"

namespace selka {

// The podcast widgets' timeline entry: the host application's playlist (the first item is the
// current episode) and play state, read from the app group.
struct PlaylistEntry {
  runtime::Instant date = {};
  std::vector<AudioItem> items = {};
  // The playback rate; 1.0 unless the host stored a positive one.
  float rateValue = 1.0F;
  // When the host last stored the playback position.
  runtime::Instant lastPosUpdateAt = {};
  bool isLogin = false;
  bool isPlaceholder = false;

  // The current episode; null for an empty playlist.
  const AudioItem* currentItem() const { return items.empty() ? nullptr : &items.front(); }
};

}  // namespace selka
