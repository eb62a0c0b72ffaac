/*
 * Lays out a header band of fixed height over up to three rows that share the rest equally, so a
 * shorter list gets higher rows instead of empty space. The list view resolves the palette, learns
 * its size from a geometry reader and gives each row a fixed frame; the row then reads that frame
 * back through its own reader and scales its cover to it. A separator closes each row, the last
 * one included.
 */
#include "NMBSelkaWidgetExtension/hot_rank/collection_medium_view.hpp"

#include <algorithm>

#include "NMBSelkaWidgetExtension/hot_rank/collection_palette.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/medium_header_view.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/subject_item_parts.hpp"
#include "NMBSelkaWidgetExtension/web_image/nmb_web_image.hpp"
#include "platform/viewkit/geometry_reader.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"

namespace selka {
namespace {

using namespace viewkit;

constexpr double kMediumHeaderHeight = 38;
constexpr std::size_t kMediumRows = 3;

}  // namespace

AnyView CollectionMediumView::body(const EnvironmentValues& environment) const {
  // The palette is made before the reader because it needs the environment, which the reader's
  // lambda is not given.
  const auto palette =
      CollectionPalette::of(collection->subjectCollection.colorScheme, environment);
  return GeometryReader([collection = collection, palette](const GeometryProxy& proxy) {
    const double width = proxy.size.width;
    const std::size_t rows = std::min(collection->items.size(), kMediumRows);
    ViewList column{MediumHeaderView(palette.mask)
                        .frame({.width = width, .height = kMediumHeaderHeight})
                        .background(palette.dark)};
    if (rows > 0) {
      // At a height of 158, three entries get (158 - 38) / 3 = 40 each and a single one gets 120.
      // The enclosing check keeps rows above zero for the division, and the clamp covers a widget
      // lower than its header.
      const double rowHeight =
          std::max((proxy.size.height - kMediumHeaderHeight) / static_cast<double>(rows), 0.0);
      for (std::size_t i = 0; i < rows; ++i) {
        const auto& item = collection->items[i];
        column.push_back(subject_item_parts::linked(
            SubjectCollectionItemMediumView(item).frame({.width = width, .height = rowHeight}),
            subject_item_parts::rowLink(*collection, item)));
      }
    }
    // Without entries the header stands alone at the top; the palette still fills the widget.
    return ViewList{palette.behind(VStack(HorizontalAlignment::leading, 0, std::move(column))
                                       .frame({.width = width,
                                               .height = proxy.size.height,
                                               .alignment = Alignment::topLeading()}))};
  });
}

AnyView SubjectCollectionItemMediumView::body(const EnvironmentValues& environment) const {
  namespace parts = subject_item_parts;
  const double scale = environment.displayScale;
  return GeometryReader([item = item, scale](const GeometryProxy& proxy) {
    const double h = proxy.size.height;
    // The cover leaves 10 of the row's height free, and its width follows from its height: a row
    // of 40 gives 30 high and about 23.1 wide, a row of 120 gives 110 and about 84.6. A row of 10
    // or less gives an empty cover, not a negative size.
    const double coverHeight = std::max(h - 10, 0.0);
    const double coverWidth = coverHeight / 1.3;
    NMBWebImage cover = NMBWebImage(item.cover ? std::optional(item.cover->url) : std::nullopt)
                            .resizable()
                            .drawnAt({coverWidth, coverHeight}, imagekit::BoxFit::fill);
    cover.configurations.push_back([](Image image) { return image.scaledToFill(); });
    // The cover's frame has the same size with or without a URL, so rank and title start at the
    // same place in each row. The 20 taken off for the rank's share is the cover's padding of 15
    // and 5.
    AnyView line =
        HStack(
            VerticalAlignment::center, std::nullopt,
            ViewList{cover.frame({.width = coverWidth, .height = coverHeight})
                         .clipShape(ClipShape::roundedRectangle(3))
                         .padding(EdgeInsets{.leading = 15, .trailing = 5})
                         .fixedSize(),
                     parts::rankText(item, parts::kRankShare * (proxy.size.width - coverWidth - 20))
                         .layoutPriority(parts::kRankPriority),
                     parts::titleText(item),
                     parts::typeBadge(item, parts::kBadgeShare * proxy.size.width),
                     parts::ratingText(item, /*medium=*/false), Spacer(20),
                     parts::trendIcon(item).padding(Edges::trailing(), 15).fixedSize()})
            .foregroundColor(ui::Color(0xFFFFFFFF))
            .frame({.height = std::max(h - parts::separatorHeight(scale), 0.0)});
    // The line was shortened by the separator's height, so the two together fill the row. The
    // separator starts 10 past the padded cover: coverWidth + 15 + 5 + 10, about 53.1 for a cover
    // 23.1 wide.
    return ViewList{VStack(HorizontalAlignment::leading, 0,
                           ViewList{line, parts::separator(scale).padding(EdgeInsets{
                                              .leading = coverWidth + 30, .trailing = 15})})};
  });
}

}  // namespace selka
