#pragma once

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
// under it that show at least in part. Only these load their cover (a long playlist would
// otherwise fetch and decode a cover for each of its rows). The one place that knows the rows'
// heights for this count.
std::size_t playlistDrawnRowCount(ui::Size area);

// One row of the list. The current row (isPlayingItem) has a cover the list area's height
// minus 220 points high; the others are 50 points high.
struct AudioItemView : viewkit::View<AudioItemView> {
  AudioItem item;
  bool isPlayingItem = false;
  float rateValue = 1.0F;
  runtime::Instant lastPosUpdateAt = {};
  ui::Size geometry = {};
  // Whether the row is drawn; a row that is not loads no picture and shows what a cover shows
  // before its picture is there: nothing.
  bool isDrawn = true;

  AudioItemView(AudioItem i, bool playing, float rate, runtime::Instant updated, ui::Size area,
                bool drawn = true)
      : item(std::move(i)),
        isPlayingItem(playing),
        rateValue(rate),
        lastPosUpdateAt(updated),
        geometry(area),
        isDrawn(drawn) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// The row's status line: a live position timer while playing at rate 1, "正在播放" while playing
// at another rate, else the remaining-time text.
viewkit::AnyView playlistStatusView(const AudioItem& item, float rateValue,
                                    runtime::Instant lastPosUpdateAt);

}  // namespace selka
