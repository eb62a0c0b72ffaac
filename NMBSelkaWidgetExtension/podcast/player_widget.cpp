#include "NMBSelkaWidgetExtension/podcast/player_widget.hpp"

#include <limits>

#include "NMBSelkaWidgetExtension/podcast/playlist_provider.hpp"
#include "NMBSelkaWidgetExtension/podcast/podcast_links.hpp"
#include "NMBSelkaWidgetExtension/podcast/podcast_time_texts.hpp"
#include "NMBSelkaWidgetExtension/views/widget_background.hpp"
#include "NMBSelkaWidgetExtension/views/widget_configuration_margins.hpp"
#include "platform/foundation/calendar.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/viewkit/button.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"
#include "platform/viewkit/timer_text.hpp"
#include "platform/widgetkit/widget_configuration.hpp"

namespace selka {
namespace {

using viewkit::AnyView;
using viewkit::Font;
using viewkit::ViewList;

constexpr double kRadioFill = std::numeric_limits<double>::infinity();
constexpr ui::Color kLcdInk(0xFF313C3C);
constexpr const char* kPixelFont = kRadioLcdFontFamily;
constexpr const char* kKeloFont = kRadioMascotFontFamily;
constexpr double kCornerInset = 7.5;
// Above and below the LCD's lines, which sit centred in the panel: the pixel font's three lines
// leave more than this either side, and a line in the system font (another script, emoji), taller
// than the pixel font's, still fits whole.
constexpr double kLcdLinesInset = 5;
constexpr const char* kNoBreakSpace = "\u00A0";

bool isPlaying(const AudioItem* item) { return item && item->isPlaying(); }

std::optional<std::string> currentID(const PlaylistEntry& entry) {
  if (const AudioItem* item = entry.currentItem()) return item->id;
  return std::nullopt;
}

// The radio body, stretched to the widget with caps, so its rim and the loudspeaker's panel keep
// their size.
struct RadioBackgroundView : viewkit::View<RadioBackgroundView> {
  AnyView body(const viewkit::EnvironmentValues&) const {
    return viewkit::Image::named("bg_radio")
        .resizable({.top = 35, .leading = 157, .bottom = 35, .trailing = 33});
  }
};

// The mascot: a timer counting from the start of the day in the mascot font, of which only the
// last glyph, the units digit of its seconds, shows through a narrow window; each digit of the
// font is a frame of the animation. The window holds that glyph alone, at its trailing edge, so
// neither the text engine's letter spacing nor its truncation can move another glyph (the
// timer's colon, the tens digit, an ellipsis) into it.
AnyView mascotAnimation(const viewkit::EnvironmentValues& environment) {
  const auto now = environment.now.value_or(runtime::EventLoop::current().now());
  const auto start = foundation::Calendar::current().startOfDay(now);
  const std::string timer = viewkit::timerText(now - start);
  return viewkit::Text(timer.substr(timer.size() - 1))
      .font(Font::custom(kKeloFont, 40))
      .foregroundColor(ui::Color(0xFF000000))
      .lineLimit(1)
      .frame({.width = 53, .alignment = viewkit::Alignment::trailing()})
      .clipped()
      .padding({.top = kCornerInset, .trailing = kCornerInset});
}

// The pixel font's line: 13 pixels on its 12-pixel em.
constexpr double kLcdLineHeight = 13.0 / 12.0;

// Every LCD line keeps the pixel font's line, also where a script the font lacks (Korean, say) is
// drawn by a fallback font with taller lines: the panel holds its three lines whatever the
// script, and a long one ends in an ellipsis.
AnyView lcdText(std::string text, double size, double opacity) {
  return viewkit::Text(std::move(text))
      .font(Font::custom(kPixelFont, size))
      .lineHeight(kLcdLineHeight)
      .foregroundColor(kLcdInk.withOpacity(opacity));
}

}  // namespace

std::optional<std::string> playerStatusText(const AudioItem& item, float rateValue) {
  if (item.playState == AudioPlayState::playing) {
    if (rateValue == 1.0F && wholeSeconds(item.lastPlayedPos)) return std::nullopt;
    return std::string("正在播放") + kNoBreakSpace;
  }
  return remainingTimeText(item.duration, item.lastPlayedPos) + kNoBreakSpace;
}

foundation::URL PlayerWidgetEntryView::tapURL(const PlaylistEntry& entry) {
  if (entry.currentItem()) return audioPlayerLink();
  return entry.isLogin ? podcastDiscoverLink() : podcastLoginLink();
}

PodcastPlayerIntent PlayerWidgetEntryView::playPauseIntent(const PlaylistEntry& entry) {
  return PodcastPlayerIntent(currentID(entry), isPlaying(entry.currentItem())
                                                   ? PodcastIntentActionType::pause
                                                   : PodcastIntentActionType::play);
}
PodcastPlayerIntent PlayerWidgetEntryView::backIntent(const PlaylistEntry& entry) {
  return PodcastPlayerIntent(currentID(entry), PodcastIntentActionType::backward);
}
PodcastPlayerIntent PlayerWidgetEntryView::forwardIntent(const PlaylistEntry& entry) {
  return PodcastPlayerIntent(currentID(entry), PodcastIntentActionType::forward);
}

AnyView LcdView::body(const viewkit::EnvironmentValues& environment) const {
  const AudioItem* item = entry.currentItem();
  ViewList lines;
  if (item) {
    AnyView status;
    if (auto text = playerStatusText(*item, entry.rateValue)) {
      status = lcdText(*text, 11, 0.5);
    } else {
      const auto start = positionTimerStart(entry.lastPosUpdateAt, item->lastPlayedPos);
      status = viewkit::TimerText(start.value_or(entry.lastPosUpdateAt))
                   .font(Font::custom(kPixelFont, 11))
                   .lineHeight(kLcdLineHeight)
                   .foregroundColor(kLcdInk.withOpacity(0.5));
    }
    lines.push_back(status);
    lines.push_back(lcdText(item->title, 12, 1));
    lines.push_back(lcdText(item->info.value_or(""), 11, 0.5));
  } else {
    lines.push_back(lcdText(entry.isLogin ? "去发现更多播客内容" : "登录栗坊", 12, 1));
  }
  AnyView content = viewkit::VStack(viewkit::HorizontalAlignment::leading, 0, lines)
                        .padding({.top = kLcdLinesInset,
                                  .leading = kCornerInset,
                                  .bottom = kLcdLinesInset,
                                  .trailing = isTavmaoMode ? 52 : kCornerInset})
                        .frame({.maxWidth = kRadioFill,
                                .maxHeight = kRadioFill,
                                .alignment = viewkit::Alignment::leading()});
  AnyView corner;
  if (!isTavmaoMode) {
    if (isPlaying(item)) {
      corner = viewkit::Image::named("label_onair")
                   .padding({.top = kCornerInset, .trailing = kCornerInset});
    }
  } else if (isPlaying(item)) {
    corner = mascotAnimation(environment);
  } else {
    corner = viewkit::Image::named("kelo_pause")
                 .padding({.top = kCornerInset, .trailing = kCornerInset});
  }
  AnyView panel =
      content.overlay(corner, viewkit::Alignment::topTrailing())
          .background(viewkit::Image::named("bg_radio_lcd").resizable(viewkit::EdgeInsets::all(5)));
  return viewkit::Link(PlayerWidgetEntryView::tapURL(entry), panel);
}

AnyView PlayerWidgetEntryView::body(const viewkit::EnvironmentValues&) const {
  const bool playing = isPlaying(entry.currentItem());
  auto button = [](const PodcastPlayerIntent& intent, const char* image) {
    return viewkit::Button(intent, viewkit::Image::named(image).resizable().scaledToFit())
        .buttonStyle(viewkit::ButtonStyle::plain)
        .frame({.maxWidth = 60});
  };
  AnyView buttons = viewkit::HStack(
      viewkit::VerticalAlignment::center, 0,
      ViewList{button(playPauseIntent(entry), playing ? "button_pause" : "button_play"),
               button(backIntent(entry), "button_15s"),
               button(forwardIntent(entry), "button_30s")});
  AnyView column = viewkit::VStack(
      viewkit::HorizontalAlignment::leading, 0,
      ViewList{viewkit::Color::clear().frame({.height = 35}),
               LcdView(entry, isDodorMode).frame({.height = 55, .maxWidth = kRadioFill}),
               viewkit::Spacer(), buttons.padding({.bottom = 20})});
  AnyView face = viewkit::HStack(
      viewkit::VerticalAlignment::center, 0,
      ViewList{viewkit::Image::named("bg_loudspeaker")
                   .resizable()
                   .scaledToFit()
                   .padding({.top = 35, .leading = 20, .bottom = 21, .trailing = 15}),
               column, viewkit::Color::clear().frame({.width = 26})});
  return widgetBackground(face, RadioBackgroundView()).widgetURL(tapURL(entry));
}

namespace {

widgetkit::WidgetConfiguration radioConfiguration(const char* kind, bool dodor) {
  return disableContentMarginsIfAvailable(
      widgetkit::StaticConfiguration(
          kind, PlaylistProvider(),
          [dodor](const PlaylistEntry& entry) { return PlayerWidgetEntryView(entry, dodor); })
          .configurationDisplayName(dodor ? "复古收音机阿墨特别版" : "复古收音机播放器")
          .description(dodor ? "“阿墨和阿雪”带你听播客" : "展示正在播放的播客单集")
          .supportedFamilies({widgetkit::WidgetFamily::systemMedium}));
}

}  // namespace

widgetkit::WidgetConfiguration PlayerWidget::body(const viewkit::OperatingSystemVersion&) const {
  return radioConfiguration(kKind, isDodorMode);
}

widgetkit::WidgetConfiguration PlayerKeloWidget::body(
    const viewkit::OperatingSystemVersion&) const {
  return radioConfiguration(kKind, isDodorMode);
}

}  // namespace selka
