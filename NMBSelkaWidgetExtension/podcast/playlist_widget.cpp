#include "NMBSelkaWidgetExtension/podcast/playlist_widget.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "NMBSelkaWidgetExtension/podcast/playlist_provider.hpp"
#include "NMBSelkaWidgetExtension/podcast/podcast_links.hpp"
#include "NMBSelkaWidgetExtension/podcast/podcast_player_intent.hpp"
#include "NMBSelkaWidgetExtension/podcast/podcast_time_texts.hpp"
#include "NMBSelkaWidgetExtension/util/ui_color_hex_string.hpp"
#include "NMBSelkaWidgetExtension/views/widget_background.hpp"
#include "NMBSelkaWidgetExtension/web_image/nmb_web_image.hpp"
#include "platform/viewkit/button.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/geometry_reader.hpp"
#include "platform/viewkit/gradient.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/shapes.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"
#include "platform/viewkit/timer_text.hpp"
#include "platform/widgetkit/widget_configuration.hpp"

namespace selka {
namespace {

using viewkit::AnyView;
using viewkit::Font;
using viewkit::ViewList;

constexpr double kFill = std::numeric_limits<double>::infinity();
constexpr ui::Color kWhite(0xFFFFFFFF);
constexpr ui::Color kDefaultColor(0xFFFF813D);

viewkit::Image templateImage(const char* name) {
  return viewkit::Image::named(name).renderingMode(
      viewkit::Image::TemplateRenderingMode::template_);
}

struct HeaderView : viewkit::View<HeaderView> {
  AnyView body(const viewkit::EnvironmentValues&) const {
    AnyView label = viewkit::HStack(
        viewkit::VerticalAlignment::center, 4,
        ViewList{templateImage("ic_playlist_widget").foregroundColor(kWhite),
                 viewkit::Text("播放列表")
                     .font(Font::system(15, Font::Weight::medium))
                     .foregroundColor(kWhite),
                 templateImage("ic_arrow_s_widget").foregroundColor(kWhite.withOpacity(0.5))});
    return viewkit::HStack(
        ViewList{viewkit::Link(audioPlaylistLink(), label), viewkit::Spacer(),
                 templateImage("podcast_logo_widget").foregroundColor(kWhite.withOpacity(0.3))});
  }
};

// The list area without items: the mascot picture and a button-like link.
AnyView emptyState(bool isLogin) {
  AnyView prompt = viewkit::Text(isLogin ? "去发现更多播客内容" : "登录栗坊")
                       .font(Font::system(15, Font::Weight::medium))
                       .foregroundColor(kWhite)
                       .lineLimit(1)
                       .padding({.top = 7, .leading = 15, .bottom = 7, .trailing = 15})
                       .background(ui::Color(0xB3000000))
                       .clipShape(viewkit::ClipShape::roundedRectangle(9));
  return viewkit::VStack(
             viewkit::HorizontalAlignment::center, 10,
             ViewList{viewkit::Image::named("bg_tavmao_widget"),
                      viewkit::Link(isLogin ? podcastDiscoverLink() : podcastLoginLink(), prompt)})
      .frame({.maxWidth = kFill, .maxHeight = kFill});
}

struct PlaylistBackgroundView : viewkit::View<PlaylistBackgroundView> {
  ui::Color color;
  bool isDark = true;
  bool isPlaceholder = false;

  PlaylistBackgroundView(ui::Color c, bool dark, bool placeholder)
      : color(c), isDark(dark), isPlaceholder(placeholder) {}

  AnyView body(const viewkit::EnvironmentValues&) const {
    const double top = isDark ? 0 : 0.15;
    const double bottom = isDark ? 0.35 : 0.45;
    ViewList layers{
        viewkit::Color(color),
        viewkit::LinearGradient(std::vector<ui::Color>{ui::Color(0xFF000000).withOpacity(top),
                                                       ui::Color(0xFF000000).withOpacity(bottom)},
                                viewkit::UnitPoint::top(), viewkit::UnitPoint::bottom())};
    if (!isPlaceholder) {
      layers.push_back(
          viewkit::Image::named("bg_headphone").padding({.bottom = 22, .trailing = 15}));
    }
    return viewkit::ZStack(viewkit::Alignment::bottomTrailing(), layers);
  }
};

}  // namespace

AnyView playlistStatusView(const AudioItem& item, float rateValue,
                           runtime::Instant lastPosUpdateAt) {
  if (item.playState == AudioPlayState::playing) {
    if (rateValue == 1.0F) {
      // A position that has no whole seconds shows the playing text instead of a timer.
      if (const auto start = positionTimerStart(lastPosUpdateAt, item.lastPlayedPos)) {
        return viewkit::TimerText(*start);
      }
    }
    return viewkit::Text("正在播放");
  }
  return viewkit::Text(remainingTimeText(item.duration, item.lastPlayedPos));
}

std::size_t playlistDrawnRowCount(ui::Size area) {
  // The current row: its cover and 25 points of padding; every other row 50 points.
  constexpr double kRowHeight = 50;
  const double current = std::max(area.height - 220, 0.0) + 25;
  const double rest = std::max(area.height - current, 0.0);
  return 1 + static_cast<std::size_t>(std::ceil(rest / kRowHeight));
}

AnyView AudioItemView::body(const viewkit::EnvironmentValues&) const {
  const double coverSide = isPlayingItem ? std::max(geometry.height - 220, 0.0) : 40;
  AnyView picture = isDrawn
                        ? AnyView(NMBWebImage(item.coverURL)
                                      .resizable()
                                      .drawnAt({coverSide, coverSide}, imagekit::BoxFit::stretch))
                        : AnyView(viewkit::Color::clear());
  AnyView cover = picture.frame({.width = coverSide, .height = coverSide})
                      .clipShape(viewkit::ClipShape::roundedRectangle(isPlayingItem ? 8 : 5));
  AnyView title = viewkit::Text(item.title)
                      .font(Font::system(isPlayingItem ? 15 : 13))
                      .foregroundColor(isPlayingItem ? kWhite : kWhite.withOpacity(0.7))
                      .lineLimit(isPlayingItem ? 3 : 1);
  AnyView status = playlistStatusView(item, rateValue, lastPosUpdateAt)
                       .font(Font::system(11))
                       .foregroundColor(kWhite.withOpacity(0.3))
                       .lineLimit(1);
  AnyView texts = viewkit::VStack(viewkit::HorizontalAlignment::leading, isPlayingItem ? 9 : 5,
                                  ViewList{title, status});
  const auto action =
      item.isPlaying() ? PodcastIntentActionType::pause : PodcastIntentActionType::play;
  AnyView button = viewkit::Button(PodcastPlayerIntent(item.id, action),
                                   viewkit::Image::named(item.isPlaying() ? "ic_pause_widget"
                                                                          : "ic_play_widget"))
                       .buttonStyle(viewkit::ButtonStyle::plain);
  AnyView row = viewkit::HStack(
      isPlayingItem ? viewkit::VerticalAlignment::top : viewkit::VerticalAlignment::center, 0,
      ViewList{cover.padding({.trailing = 10}), texts, viewkit::Spacer(10), button});
  row =
      isPlayingItem ? row.padding({.top = 15, .bottom = 10}) : row.padding({.top = 5, .bottom = 5});
  return viewkit::Link(item.tapURL(), row);
}

AnyView PlaylistWidgetEntryView::body(const viewkit::EnvironmentValues&) const {
  ui::Color color = kDefaultColor;
  bool isDark = true;
  if (const AudioItem* first = entry.currentItem(); first && first->colorScheme) {
    color = UIColorWithHexString(first->colorScheme->primaryColorDarkStr).value_or(kDefaultColor);
    isDark = first->colorScheme->isDark;
  }
  const PlaylistEntry shown = entry;
  AnyView list = viewkit::GeometryReader([shown](const viewkit::GeometryProxy& proxy) {
    if (shown.items.empty())
      return ViewList{emptyState(shown.isLogin)
                          .frame({.width = proxy.size.width, .height = proxy.size.height})};
    ViewList rows;
    const std::string& currentId = shown.items.front().id;
    const std::size_t drawn = playlistDrawnRowCount(proxy.size);
    for (const auto& item : shown.items) {
      rows.push_back(AudioItemView(item, item.id == currentId, shown.rateValue,
                                   shown.lastPosUpdateAt, proxy.size, rows.size() < drawn));
    }
    return ViewList{viewkit::VStack(viewkit::HorizontalAlignment::leading, 0, rows)
                        .frame({.width = proxy.size.width,
                                .height = proxy.size.height,
                                .alignment = viewkit::Alignment::top()})
                        .clipped()};
  });
  AnyView face =
      viewkit::VStack(viewkit::HorizontalAlignment::leading, 0, ViewList{HeaderView(), list});
  return widgetBackground(face, PlaylistBackgroundView(color, isDark, entry.isPlaceholder));
}

widgetkit::WidgetConfiguration PlaylistWidget::body(const viewkit::OperatingSystemVersion&) const {
  return widgetkit::StaticConfiguration(
             kKind, PlaylistProvider(),
             [](const PlaylistEntry& entry) { return PlaylistWidgetEntryView(entry); })
      .configurationDisplayName("播客播放列表")
      .description("展示正在听的单集列表")
      .supportedFamilies({widgetkit::WidgetFamily::systemLarge});
}

}  // namespace selka
