/*
 * Draws the large playlist widget: a header, below it the current episode in a tall row and the
 * others in plain rows, all on a background in the episode's colour. The entry view settles the
 * colour, then measures the list area, and drawnRows decides from that size how many rows are
 * built. AudioItemView computes its height with the same playlistRowHeight and padding values, so
 * the counting and the drawing must change together. An empty playlist gets a prompt instead of
 * rows.
 */
#include "NMBSelkaWidgetExtension/podcast/playlist_widget.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "NMBSelkaWidgetExtension/podcast/playlist_provider.hpp"
#include "NMBSelkaWidgetExtension/podcast/podcast_links.hpp"
#include "NMBSelkaWidgetExtension/podcast/podcast_player_intent.hpp"
#include "NMBSelkaWidgetExtension/podcast/podcast_time_texts.hpp"
#include "NMBSelkaWidgetExtension/util/ui_color_hex_string.hpp"
#include "NMBSelkaWidgetExtension/views/white_text_contrast.hpp"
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
#include "platform/widgetkit/widget_backdrop.hpp"
#include "platform/widgetkit/widget_configuration.hpp"

namespace selka {
namespace {

using viewkit::AnyView;
using viewkit::Font;
using viewkit::ViewList;

// As a maximum width or height this lets a frame take all the room it is offered.
constexpr double kFill = std::numeric_limits<double>::infinity();
constexpr ui::Color kWhite(0xFFFFFFFF);
constexpr ui::Color kDefaultColor(0xFFFF813D);

// A template image is drawn in the foreground colour and its own colours are ignored, so callers
// set foregroundColor on it.
viewkit::Image templateImage(const char* name) {
  return viewkit::Image::named(name).renderingMode(
      viewkit::Image::TemplateRenderingMode::template_);
}

// Only the icon, title and arrow on the left are inside the link to the playlist; the spacer
// pushes the logo to the trailing edge, outside it.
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
  // The text and the link below both choose on isLogin, so the wording matches the page that
  // opens.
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

// Every text of the playlist is white, some at 30%: a scheme colour too light for white (a
// server's "#FFFFFF", a pale orange, a see-through colour over a light home screen) is darkened
// in small steps until white reads on it as body text should (4.5:1); colours dark enough are
// kept as they are. A see-through one is darkened as it shows, made opaque.
ui::Color carryingWhiteText(ui::Color colour, const viewkit::EnvironmentValues& environment) {
  constexpr double kWhiteTextContrast = 4.5;
  if (whiteTextContrast(colour, environment) >= kWhiteTextContrast) return colour;
  // This must come before the loop, which makes the colour opaque: dropping the alpha without
  // first blending in the backdrop would change the colour seen.
  colour = widgetkit::shownOverWidgetBackdrop(colour, environment);
  // Each step keeps 95% of every channel, so the hue stays roughly the same while 255 falls to
  // about 242. Forty steps would bring 255 down to about 33, far past the needed contrast, so the
  // limit only guarantees an end.
  for (int step = 0; step < 40 && whiteTextContrast(colour, environment) < kWhiteTextContrast;
       ++step) {
    colour = ui::Color::fromARGB(255, colour.red() * 19 / 20, colour.green() * 19 / 20,
                                 colour.blue() * 19 / 20);
  }
  return colour;
}

// The layers behind the playlist, from back to front: the colour, a black gradient that grows
// stronger downwards, and the headphone picture at the bottom trailing corner. The gradient can
// only darken, so the contrast reached by carryingWhiteText is not lost. A light scheme gets the
// stronger gradient, and the placeholder has no picture.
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

// The timer is used only at rate 1, because it advances with the clock and would drift from the
// position at another speed. Preparing and stopped episodes both show the remaining time.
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

namespace {

constexpr double kRowCoverSide = 40;
constexpr double kRowPadding = 5;
constexpr double kCurrentRowTop = 15;
constexpr double kCurrentRowBottom = 10;
constexpr double kCoverGap = 10;
// A row counts as drawn when its content ends this close past the area (rounding).
constexpr double kFitTolerance = 1e-6;

// The 220 taken off equals the current row's own padding (15 + 10) plus four plain rows of 50,
// less the last one's bottom padding of 5. In an area 300 high the cover is 80 and five rows fit
// exactly. At 220 or less, or for an unbounded height, the side is 0.
double currentCoverSide(ui::Size area) {
  return std::isfinite(area.height) ? std::max(area.height - 220, 0.0) : 0.0;
}

double paddingBelow(bool isPlayingItem) { return isPlayingItem ? kCurrentRowBottom : kRowPadding; }

// Where the rows of the list area stop: the number drawn, and the room under the last one's
// content when its padding does not fit whole.
struct DrawnRows {
  std::size_t count = 0;
  // Empty when the last row's padding fits whole or no row is drawn.
  std::optional<double> lastRoomBelow;
};

// Stacks row heights from the top until a row's content would pass the bottom edge. At height 123
// the cover side is 0, so the rows end at 25, 75 and 125; the third one's content ends at 120 and
// is drawn, with 3 left below it. A fourth would end its content at 170 and is dropped.
template <class IsCurrent>
DrawnRows drawnRows(ui::Size area, std::size_t rows, IsCurrent isCurrent) {
  DrawnRows drawn;
  // An unbounded height counts as 0, which draws no rows and keeps the loop finite for a caller
  // with a huge row count.
  const double height = std::isfinite(area.height) ? std::max(area.height, 0.0) : 0.0;
  double top = 0;
  for (std::size_t i = 0; i < rows; ++i) {
    const bool current = isCurrent(i);
    const double bottom = top + playlistRowHeight(current, area);
    const double contentBottom = bottom - paddingBelow(current);
    // Tested without the bottom padding, so a row is not lost merely because the empty space under
    // it is short.
    if (contentBottom > height + kFitTolerance) break;
    ++drawn.count;
    drawn.lastRoomBelow = bottom > height
                              ? std::optional<double>(std::max(height - contentBottom, 0.0))
                              : std::nullopt;
    top = bottom;
  }
  return drawn;
}

}  // namespace

// For a plain row this is 50 whatever the area; the current row grows with the area's height
// through its cover.
double playlistRowHeight(bool isPlayingItem, ui::Size area) {
  return isPlayingItem ? kCurrentRowTop + currentCoverSide(area) + kCurrentRowBottom
                       : kRowPadding + kRowCoverSide + kRowPadding;
}

// Counts for an endless list in which only the first row is current. The loop still ends, because
// every row adds at least 25 to a finite height.
std::size_t playlistDrawnRowCount(ui::Size area) {
  return drawnRows(area, std::numeric_limits<std::size_t>::max(),
                   [](std::size_t i) { return i == 0; })
      .count;
}

AnyView AudioItemView::body(const viewkit::EnvironmentValues&) const {
  // geometry is the size of the whole list area, not of this row; the current cover is sized from
  // it just as drawnRows assumed.
  const double coverSide = isPlayingItem ? currentCoverSide(geometry) : kRowCoverSide;
  const double radius = isPlayingItem ? 8 : 5;
  // Drawn to cover its square, cut at the edges: a cover that is not square keeps its shape.
  NMBWebImage picture = NMBWebImage(item.coverURL)
                            .resizable()
                            .drawnAt({coverSide, coverSide}, imagekit::BoxFit::fill);
  picture.configurations.push_back([](viewkit::Image image) { return image.scaledToFill(); });
  AnyView cover = AnyView(picture)
                      .frame({.width = coverSide, .height = coverSide})
                      .clipShape(viewkit::ClipShape::roundedRectangle(radius));
  if (isPlayingItem) {
    // Added after clipShape, which would otherwise cut the shadow off at the cover's edge.
    cover = cover.background(viewkit::RoundedRectangle(radius)
                                 .fill(ui::Color::transparent())
                                 .shadow(ui::Color(0xFF000000).withOpacity(0.2), 10, 0, 4));
  }
  AnyView title = viewkit::Text(item.title)
                      .font(Font::system(isPlayingItem ? 15 : 13))
                      .foregroundColor(isPlayingItem ? kWhite : kWhite.withOpacity(0.7))
                      .lineLimit(isPlayingItem ? 3 : 1);
  // The current row's title shows all its lines (up to three), never fewer.
  if (isPlayingItem) title = title.fixedSize(false, true);
  AnyView status = playlistStatusView(item, rateValue, lastPosUpdateAt)
                       .font(Font::system(11))
                       .foregroundColor(kWhite.withOpacity(0.3))
                       .lineLimit(1);
  // The texts take the width the cover, the gap and the button leave.
  AnyView texts = viewkit::VStack(viewkit::HorizontalAlignment::leading, isPlayingItem ? 9 : 5,
                                  ViewList{title, status})
                      .layoutPriority(1);
  // isPlayingItem marks the current episode's row, while item.isPlaying() asks about playback. A
  // paused current episode therefore has the tall row with a play button.
  const auto action =
      item.isPlaying() ? PodcastIntentActionType::pause : PodcastIntentActionType::play;
  AnyView button = viewkit::Button(PodcastPlayerIntent(item.id, action),
                                   viewkit::Image::named(item.isPlaying() ? "ic_pause_widget"
                                                                          : "ic_play_widget"))
                       .buttonStyle(viewkit::ButtonStyle::plain)
                       .fixedSize();
  AnyView row = viewkit::HStack(
      isPlayingItem ? viewkit::VerticalAlignment::top : viewkit::VerticalAlignment::center, 0,
      ViewList{cover.padding({.trailing = kCoverGap}).fixedSize(), texts, viewkit::Spacer(10),
               button});
  const double top = isPlayingItem ? kCurrentRowTop : kRowPadding;
  const double padding = paddingBelow(isPlayingItem);
  // Only the last drawn row may be given less room than its padding. The clamp keeps a given value
  // between 0 and that padding, so a row never becomes taller than playlistRowHeight says.
  const double below = roomBelow ? std::clamp(*roomBelow, 0.0, padding) : padding;
  // Swaps the full padding for the room really left: a plain row with 3 below is 50 - 5 + 3 = 48
  // high, which after rows ending at 75 reaches exactly 123.
  const double height = playlistRowHeight(isPlayingItem, geometry) - padding + below;
  // The fixed height keeps the rows where drawnRows placed them, even if a long title needs more
  // room than the row has.
  row = row.padding({.top = top, .bottom = below})
            .frame({.height = height, .alignment = viewkit::Alignment::top()});
  return viewkit::Link(item.tapURL(), row);
}

AnyView PlaylistWidgetEntryView::body(const viewkit::EnvironmentValues& environment) const {
  ui::Color color = kDefaultColor;
  bool isDark = true;
  if (const AudioItem* first = entry.currentItem(); first && first->colorScheme) {
    // A string that does not parse as a colour falls back to the default, but isDark is still
    // taken from the scheme.
    color = UIColorWithHexString(first->colorScheme->primaryColorDarkStr).value_or(kDefaultColor);
    isDark = first->colorScheme->isDark;
  }
  // The default orange as much as a server's colour: white at 30% must read on it.
  color = carryingWhiteText(color, environment);
  // The closure shares ownership of this copy, so the entry outlives this call if the layout runs
  // later, and copying the closure does not copy the playlist.
  const auto shown = std::make_shared<const PlaylistEntry>(entry);
  AnyView list = viewkit::GeometryReader([shown](const viewkit::GeometryProxy& proxy) {
    if (shown->items.empty())
      return ViewList{emptyState(shown->isLogin)
                          .frame({.width = proxy.size.width, .height = proxy.size.height})};
    // Rows keep their heights and are laid from the top; only those that fit are built (and
    // load a cover), the others are cut. Nothing is clipped here, so the cover's shadow shows
    // whole.
    const auto& items = shown->items;
    const std::string& currentId = items.front().id;
    // Compared by id and not by index, so a later item that repeats the first id is also measured
    // and drawn as current. The same test serves drawnRows and the row views, which keeps their
    // heights equal.
    const auto isCurrent = [&](std::size_t i) { return items[i].id == currentId; };
    const DrawnRows drawn = drawnRows(proxy.size, items.size(), isCurrent);
    ViewList rows;
    for (std::size_t i = 0; i < drawn.count; ++i) {
      rows.push_back(AudioItemView(items[i], isCurrent(i), shown->rateValue, shown->lastPosUpdateAt,
                                   proxy.size,
                                   i + 1 == drawn.count ? drawn.lastRoomBelow : std::nullopt));
    }
    return ViewList{viewkit::VStack(viewkit::HorizontalAlignment::leading, 0, rows)
                        .frame({.width = proxy.size.width,
                                .height = proxy.size.height,
                                .alignment = viewkit::Alignment::top()})};
  });
  // The header comes first and the list gets the height that remains, so the size the reader
  // reports already excludes the header.
  AnyView face =
      viewkit::VStack(viewkit::HorizontalAlignment::leading, 0, ViewList{HeaderView(), list});
  return widgetBackground(face, PlaylistBackgroundView(color, isDark, entry.isPlaceholder));
}

// Only the large family is offered, so the entry view does not have to adapt to other sizes.
widgetkit::WidgetConfiguration PlaylistWidget::body(const viewkit::OperatingSystemVersion&) const {
  return widgetkit::StaticConfiguration(
             kKind, PlaylistProvider(),
             [](const PlaylistEntry& entry) { return PlaylistWidgetEntryView(entry); })
      .configurationDisplayName("播客播放列表")
      .description("展示正在听的单集列表")
      .supportedFamilies({widgetkit::WidgetFamily::systemLarge});
}

}  // namespace selka
