/*
 * Lays out a header band of fixed height over up to kLargeRows rows, which split the remaining
 * height equally. The list view first resolves the palette from its environment, then builds the
 * column once the geometry reader hands it a size. Each row measures itself again through a reader
 * of its own and derives cover, rank and badge widths from that size. The lambdas capture copies
 * of the shared pointer, palette, item and scale instead of `this`, so they do not rely on the
 * view value staying alive.
 */
#include "NMBSelkaWidgetExtension/hot_rank/collection_large_view.hpp"

#include <algorithm>

#include "NMBSelkaWidgetExtension/hot_rank/collection_palette.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/medium_header_view.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/subject_collection_request.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/subject_item_parts.hpp"
#include "NMBSelkaWidgetExtension/web_image/nmb_web_image.hpp"
#include "platform/viewkit/geometry_reader.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"

namespace selka {
namespace {

using namespace viewkit;

constexpr double kLargeHeaderHeight = 38;
// Under the header and under the last row.
constexpr double kLargeGap = 5;
constexpr std::size_t kLargeRows = kMostEntriesDrawn;
// The most of a row's width the cover takes: a single entry's row is so high that a cover of its
// height would leave the rank, texts and trend no room.
constexpr double kCoverShare = 1.0 / 3;
constexpr double kCoverAspect = 1.3;

}  // namespace

AnyView CollectionLargeView::body(const EnvironmentValues& environment) const {
  const auto palette =
      CollectionPalette::of(collection->subjectCollection.colorScheme, environment);
  return GeometryReader([collection = collection, palette](const GeometryProxy& proxy) {
    const double width = proxy.size.width;
    const std::size_t rows = std::min(collection->items.size(), kLargeRows);
    ViewList column{MediumHeaderView(palette.mask)
                        .frame({.width = width, .height = kLargeHeaderHeight})
                        .background(palette.dark)
                        .padding(Edges::bottom(), kLargeGap)};
    if (rows > 0) {
      // The two gaps taken off are the padding under the header and the one under the last row. At
      // a height of 338 with five rows, each gets (338 - 38 - 10) / 5 = 58. The check on rows
      // above keeps the division from meeting zero, and the clamp gives 0 when the widget is lower
      // than header and gaps together.
      const double rowHeight = std::max(
          (proxy.size.height - kLargeHeaderHeight - 2 * kLargeGap) / static_cast<double>(rows),
          0.0);
      for (std::size_t i = 0; i < rows; ++i) {
        const auto& item = collection->items[i];
        // This is the last row drawn, not the last entry received, so a list longer than
        // kLargeRows also ends without a separator.
        const bool last = i + 1 == rows;
        AnyView row = SubjectCollectionItemLargeView(item, !last)
                          .frame({.width = width, .height = rowHeight});
        // The gap goes outside the row's frame, so the last row is as high as the others and the
        // column still adds up to the full height.
        if (last) row = row.padding(Edges::bottom(), kLargeGap);
        column.push_back(subject_item_parts::linked(
            std::move(row), subject_item_parts::rowLink(*collection, item)));
      }
    }
    // Without entries the header stands alone at the top; the palette still fills the widget.
    return ViewList{palette.behind(VStack(HorizontalAlignment::leading, 0, std::move(column))
                                       .frame({.width = width,
                                               .height = proxy.size.height,
                                               .alignment = Alignment::topLeading()}))};
  });
}

AnyView SubjectCollectionItemLargeView::body(const EnvironmentValues& environment) const {
  namespace parts = subject_item_parts;
  const double scale = environment.displayScale;
  return GeometryReader([item = item, bottomLine = showBottomLine,
                         scale](const GeometryProxy& proxy) {
    const double h = proxy.size.height;
    // The cover leaves 16 of the row's height free unless the width cap is smaller. In a row 330
    // wide, h = 58 gives min(42 / 1.3, 110), about 32.3 wide and 42 high; a single entry with h =
    // 290 gives min(210.8, 110) = 110 wide and 143 high. The height is worked back from the width
    // so that the aspect holds in both cases.
    const double coverWidth =
        std::min(std::max(h - 16, 0.0) / kCoverAspect, kCoverShare * proxy.size.width);
    const double coverHeight = coverWidth * kCoverAspect;
    const ui::Color white(0xFFFFFFFF);
    NMBWebImage cover = NMBWebImage(item.cover ? std::optional(item.cover->url) : std::nullopt)
                            .resizable()
                            .drawnAt({coverWidth, coverHeight}, imagekit::BoxFit::fill);
    cover.configurations.push_back([](Image image) { return image.scaledToFill(); });
    AnyView firstLine =
        HStack(VerticalAlignment::center, std::nullopt,
               ViewList{parts::titleText(item),
                        parts::typeBadge(item, parts::kBadgeShare * proxy.size.width),
                        parts::ratingText(item, /*medium=*/false)});
    AnyView info = Text(item.infoText())
                       .font(Font::system(11))
                       .foregroundColor(white.withOpacity(0.7))
                       .lineLimit(1);
    // The 20 taken off is the cover's own padding, 15 leading and 5 trailing, so the rank's share
    // is counted from the width to the right of the cover. The text priority is set at both
    // levels: for the two lines beside the rank, and for the whole block beside the cover, spacer
    // and trend icon.
    AnyView block =
        HStack(VerticalAlignment::top, std::nullopt,
               ViewList{
                   parts::rankText(item, parts::kRankShare * (proxy.size.width - coverWidth - 20)),
                   VStack(HorizontalAlignment::leading, 2, ViewList{firstLine, info})
                       .layoutPriority(parts::kRowTextPriority)})
            .layoutPriority(parts::kRowTextPriority);
    // The line gives up the separator's height just when one is drawn, so that line and separator
    // together fill h; the row without a separator uses all of h.
    AnyView line =
        HStack(VerticalAlignment::center, std::nullopt,
               ViewList{cover.frame({.width = coverWidth, .height = coverHeight})
                            .clipShape(ClipShape::roundedRectangle(6))
                            .padding(EdgeInsets{.leading = 15, .trailing = 5})
                            .fixedSize(),
                        block, Spacer(20),
                        parts::trendIcon(item).padding(Edges::trailing(), 15).fixedSize()})
            .foregroundColor(white)
            .frame({.height = bottomLine ? std::max(h - parts::separatorHeight(scale), 0.0) : h});
    ViewList column{line};
    if (bottomLine) {
      // The leading inset is the cover with its padding (coverWidth + 20) and 10 more, so the
      // separator starts under the texts: at about 62.3 for a cover 32.3 wide.
      column.push_back(
          parts::separator(scale).padding(EdgeInsets{.leading = coverWidth + 30, .trailing = 15}));
    }
    return ViewList{VStack(HorizontalAlignment::leading, 0, std::move(column))};
  });
}

}  // namespace selka
