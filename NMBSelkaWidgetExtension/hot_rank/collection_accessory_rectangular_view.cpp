#include "NMBSelkaWidgetExtension/hot_rank/collection_accessory_rectangular_view.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "NMBSelkaWidgetExtension/hot_rank/subject_item_parts.hpp"
#include "platform/viewkit/geometry_reader.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"

namespace selka {
namespace {

using namespace viewkit;

constexpr std::size_t kLockScreenRows = 3;
// The least of a row's width a long rating keeps beside a long title.
constexpr double kRatingShare = 0.5;

namespace lock_screen_face {

// One entry of the lock screen: the trend icon keeps its size; the title and the rating share
// the rest. A rating keeps its whole text, or half the row when it is longer, and takes more of
// what the title leaves: a short title leaves an ordinary number whole, a long one is cut first.
struct SubjectCollectionItemView : View<SubjectCollectionItemView> {
  NMBSubjectItem item;
  double maxRatingWidth;

  SubjectCollectionItemView(NMBSubjectItem i, double ratingWidth)
      : item(std::move(i)), maxRatingWidth(ratingWidth) {}

  AnyView body(const EnvironmentValues&) const {
    const Font font = Font::system(12);
    const std::string rating = item.ratingText();
    const double kept = std::min(lineWidthOf(rating, font), maxRatingWidth);
    return HStack(ViewList{subject_item_parts::trendIcon(item),
                           // Laid out first, in what the rating's least width leaves.
                           Text(item.title).font(font).lineLimit(1).layoutPriority(1),
                           Text(rating).font(font).lineLimit(1).opacity(0.5).frame(
                               {.minWidth = std::isfinite(kept) ? kept : 0.0})});
  }
};

}  // namespace lock_screen_face
}  // namespace

AnyView CollectionAccessoryRectangularView::body(const EnvironmentValues&) const {
  return GeometryReader([collection = collection](const GeometryProxy& proxy) {
    ViewList rows;
    const std::size_t count = std::min(collection->items.size(), kLockScreenRows);
    for (std::size_t i = 0; i < count; ++i) {
      rows.push_back(lock_screen_face::SubjectCollectionItemView(collection->items[i],
                                                                 kRatingShare * proxy.size.width));
    }
    return ViewList{VStack(HorizontalAlignment::leading, 6, std::move(rows))
                        .frame({.height = proxy.size.height})};
  });
}

}  // namespace selka
