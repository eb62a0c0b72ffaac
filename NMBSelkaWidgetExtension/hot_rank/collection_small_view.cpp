/*
 * Lays out a header band of fixed height over up to three rows of text without covers, all on the
 * payload's gradient. The list view resolves the palette from its environment, then sizes header
 * and rows from the geometry reader. The header gets the palette's mask and paints it over the
 * dark colour the list view puts behind it. Rows get a fixed frame, read it back through their own
 * reader and split it between the text line and a separator.
 */
#include "NMBSelkaWidgetExtension/hot_rank/collection_small_view.hpp"

#include <algorithm>
#include <limits>

#include "NMBSelkaWidgetExtension/hot_rank/collection_palette.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/subject_item_parts.hpp"
#include "platform/viewkit/color.hpp"
#include "platform/viewkit/geometry_reader.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"

namespace selka {
namespace {

using namespace viewkit;

constexpr double kSmallHeaderHeight = 38;
constexpr std::size_t kSmallRows = 3;
const ui::Color kSmallWhite(0xFFFFFFFF);

namespace small_face {

// One entry of the small face: rank, title, rating and trend over a separator.
struct SubjectCollectionItemView : View<SubjectCollectionItemView> {
  NMBSubjectItem item;

  explicit SubjectCollectionItemView(NMBSubjectItem i) : item(std::move(i)) {}

  AnyView body(const EnvironmentValues& environment) const {
    namespace parts = subject_item_parts;
    const double scale = environment.displayScale;
    return GeometryReader([item = item, scale](const GeometryProxy& proxy) {
      // The rank's share is taken from the whole width, as this face has no cover to leave room
      // for. The line's height stops short of the row's by the separator's, so the two stacked
      // below fill the frame without running over it.
      AnyView line =
          HStack(
              VerticalAlignment::center, std::nullopt,
              ViewList{parts::rankText(item, parts::kRankShare * proxy.size.width,
                                       EdgeInsets{.top = -2, .leading = 15})
                           .layoutPriority(parts::kRankPriority),
                       parts::titleText(item), parts::ratingText(item, /*medium=*/true), Spacer(0),
                       parts::trendIcon(item).padding(Edges::trailing(), 15).fixedSize()})
              .foregroundColor(kSmallWhite)
              .frame({.height = std::max(proxy.size.height - parts::separatorHeight(scale), 0.0)});
      return ViewList{
          VStack(HorizontalAlignment::center, 0,
                 ViewList{line, parts::separator(scale).padding(Edges::horizontal(), 15)})};
    });
  }
};

}  // namespace small_face
}  // namespace

AnyView CollectionSmallView::body(const EnvironmentValues& environment) const {
  const auto palette =
      CollectionPalette::of(collection->subjectCollection.colorScheme, environment);
  return GeometryReader([collection = collection, palette](const GeometryProxy& proxy) {
    const double width = proxy.size.width;
    // The divisor is the fixed number of slots, not the number of entries: at a height of 158 each
    // row is (158 - 38) / 3 = 40 high, and a list of two leaves the lowest 40 to the gradient. The
    // result is negative in a widget lower than the header, so it is clamped where the rows are
    // framed.
    const double rowHeight = (proxy.size.height - kSmallHeaderHeight) / kSmallRows;
    ViewList column{SmallHeaderView(palette.mask)
                        .frame({.width = width, .height = kSmallHeaderHeight})
                        .background(palette.dark)};
    const std::size_t rows = std::min(collection->items.size(), kSmallRows);
    for (std::size_t i = 0; i < rows; ++i) {
      column.push_back(small_face::SubjectCollectionItemView(collection->items[i])
                           .frame({.width = width, .height = std::max(rowHeight, 0.0)}));
    }
    // Unbounded maximums let the frame grow to all the space offered, so the palette reaches
    // beyond the rows. The top alignment keeps the header in place when there are fewer than three
    // entries, or none.
    constexpr double kFill = std::numeric_limits<double>::infinity();
    return ViewList{palette.behind(
        VStack(HorizontalAlignment::center, 0, std::move(column))
            .frame({.maxWidth = kFill, .maxHeight = kFill, .alignment = Alignment::top()}))};
  });
}

AnyView SmallHeaderView::body(const EnvironmentValues&) const {
  return GeometryReader([mask = maskColor](const GeometryProxy& proxy) {
    // The frame comes before the background, so the mask covers the whole band and not just the
    // strip behind icon and title. The title is fixed here; the payload's own title is not shown.
    return ViewList{HStack(VerticalAlignment::center, std::nullopt,
                           ViewList{Image::named("ic_ranking_s")
                                        .resizable()
                                        .scaledToFit()
                                        .frame({.width = 13, .height = 13})
                                        .padding(Edges::leading(), 15),
                                    Text("栗坊实时热门书影音")
                                        .foregroundColor(kSmallWhite)
                                        .font(Font::system(11, Font::Weight::medium))
                                        .lineLimit(1)
                                        .layoutPriority(1),
                                    Spacer(10)})
                        .frame({.width = proxy.size.width, .height = proxy.size.height})
                        .background(mask)};
  });
}

}  // namespace selka
