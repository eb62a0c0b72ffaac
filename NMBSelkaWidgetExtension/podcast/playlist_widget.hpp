#pragma once

#include <optional>
#include <string>

#include "NMBSelkaWidgetExtension/podcast/playlist_entry.hpp"
#include "platform/viewkit/view.hpp"
#include "platform/widgetkit/widget.hpp"

namespace selka {

// The podcast playlist on the home screen (large): a header that opens the player in playlist
// mode, the current episode in a tall row, the rest in compact rows, a play/pause button on each,
// and a sign-in or discovery prompt for an empty playlist.
class PlaylistWidget final : public widgetkit::Widget {
 public:
  static constexpr const char* kKind = "PlaylistWidget";

  std::string kind() const override { return kKind; }
  widgetkit::WidgetConfiguration body(const viewkit::OperatingSystemVersion& os) const override;
};

struct PlaylistWidgetEntryView : viewkit::View<PlaylistWidgetEntryView> {
  PlaylistEntry entry;

  explicit PlaylistWidgetEntryView(PlaylistEntry e) : entry(std::move(e)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// How many rows of the list, from the top, the list area draws: the current row and the rows
// under it whose content fits whole (the last one may lose the blank padding below its content).
// Only these are built and load their cover: a long playlist would otherwise lay out a row and
// fetch and decode a cover for each of its episodes.
std::size_t playlistDrawnRowCount(ui::Size area);

// A row's height in the list area: the current row 15 points, its cover (the area's height less
// 220 points) and 10 points; the others 5, a 40-point cover and 5.
double playlistRowHeight(bool isPlayingItem, ui::Size area);

// One row of the list. It keeps its height wherever it is shown; its cover keeps its size and
// the 10 points after it, and the texts take the width the button leaves.
struct AudioItemView : viewkit::View<AudioItemView> {
  AudioItem item;
  bool isPlayingItem = false;
  float rateValue = 1.0F;
  runtime::Instant lastPosUpdateAt = {};
  ui::Size geometry = {};
  // The room under the row's content when it is less than its padding there (the last row the
  // list area draws); none: the whole padding.
  std::optional<double> roomBelow = {};

  AudioItemView(AudioItem i, bool playing, float rate, runtime::Instant updated, ui::Size area,
                std::optional<double> below = std::nullopt)
      : item(std::move(i)),
        isPlayingItem(playing),
        rateValue(rate),
        lastPosUpdateAt(updated),
        geometry(area),
        roomBelow(below) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// The row's status line: a live position timer while playing at rate 1, "正在播放" while playing
// at another rate, else the remaining-time text.
viewkit::AnyView playlistStatusView(const AudioItem& item, float rateValue,
                                    runtime::Instant lastPosUpdateAt);

}  // namespace selka
