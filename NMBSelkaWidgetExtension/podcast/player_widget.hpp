#pragma once

#include <optional>
#include <string>

#include "NMBSelkaWidgetExtension/podcast/playlist_entry.hpp"
#include "NMBSelkaWidgetExtension/podcast/podcast_player_intent.hpp"
#include "platform/foundation/url.hpp"
#include "platform/viewkit/view.hpp"
#include "platform/widgetkit/widget.hpp"

namespace selka {

// The families of the bundle's fonts the radio face draws with: the LCD's pixel font and the
// mascot's, whose ten digits are the frames of its animation.
inline constexpr const char* kRadioLcdFontFamily = "Selka LCD";
inline constexpr const char* kRadioMascotFontFamily = "kelo";

// The retro radio (medium): loudspeaker, an LCD panel with the current episode, and play/pause,
// back and forward buttons that send the playback intent to the host application.
class PlayerWidget final : public widgetkit::Widget {
 public:
  static constexpr const char* kKind = "PlayerWidget";

  std::string kind() const override { return kKind; }
  widgetkit::WidgetConfiguration body(const viewkit::OperatingSystemVersion& os) const override;

  // The plain edition.
  bool isDodorMode = false;
};

// The special edition: the mascot on the LCD panel.
class PlayerKeloWidget final : public widgetkit::Widget {
 public:
  static constexpr const char* kKind = "PlayerKeloWidget";

  std::string kind() const override { return kKind; }
  widgetkit::WidgetConfiguration body(const viewkit::OperatingSystemVersion& os) const override;

  bool isDodorMode = true;
};

struct PlayerWidgetEntryView : viewkit::View<PlayerWidgetEntryView> {
  PlaylistEntry entry;
  bool isDodorMode = false;

  PlayerWidgetEntryView(PlaylistEntry e, bool dodor) : entry(std::move(e)), isDodorMode(dodor) {}

  // The player with an episode; sign-in or the discover tab without one.
  static foundation::URL tapURL(const PlaylistEntry& entry);
  // The three buttons' intents, left to right: play/pause, back, forward.
  static PodcastPlayerIntent playPauseIntent(const PlaylistEntry& entry);
  static PodcastPlayerIntent backIntent(const PlaylistEntry& entry);
  static PodcastPlayerIntent forwardIntent(const PlaylistEntry& entry);

  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// The LCD panel: status, title and info of the current episode, or the sign-in or discovery
// line; the on-air badge (plain) or the mascot (special) at its top-trailing corner.
struct LcdView : viewkit::View<LcdView> {
  PlaylistEntry entry;
  bool isTavmaoMode = false;

  LcdView(PlaylistEntry e, bool tavmao) : entry(std::move(e)), isTavmaoMode(tavmao) {}

  // The first line for the current episode (a timer while playing at rate 1, as a text here:
  // none); see playerStatusText.
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// The status line of the current episode when it is not a live timer: "正在播放\u00A0" while
// playing at another rate than 1, else the remaining-time text and a no-break space. None while
// playing at rate 1 with a position that has whole seconds (the live timer shows then).
std::optional<std::string> playerStatusText(const AudioItem& item, float rateValue);

}  // namespace selka
