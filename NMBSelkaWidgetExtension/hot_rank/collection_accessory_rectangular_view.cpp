#include "NMBSelkaWidgetExtension/hot_rank/collection_accessory_rectangular_view.hpp"

#include <algorithm>

#include "NMBSelkaWidgetExtension/hot_rank/subject_item_parts.hpp"
#include "platform/viewkit/geometry_reader.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"

namespace selka {
namespace {

using namespace viewkit;

constexpr std::size_t kLockScreenRows = 3;
// The most of a row's width the rating takes: a long null-rating reason is cut there, so the
// title keeps the rest.
constexpr double kRatingShare = 0.5;

namespace lock_screen_face {

// One entry of the lock screen: the trend icon keeps its size and the rating its width first, so
// a long title is cut; a rating text longer than its share of the row is cut too.
struct SubjectCollectionItemView : View<SubjectCollectionItemView> {
  NMBSubjectItem item;
  double maxRatingWidth;

  SubjectCollectionItemView(NMBSubjectItem i, double ratingWidth)
      : item(std::move(i)), maxRatingWidth(ratingWidth) {}

  AnyView body(const EnvironmentValues&) const {
    return HStack(ViewList{subject_item_parts::trendIcon(item),
                           Text(item.title).font(Font::system(12)).lineLimit(1),
                           Text(item.ratingText())
                               .font(Font::system(12))
                               .lineLimit(1)
                               .opacity(0.5)
                               .frame({.maxWidth = maxRatingWidth})
                               .fixedSize(true, false)
                               .layoutPriority(1)});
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
