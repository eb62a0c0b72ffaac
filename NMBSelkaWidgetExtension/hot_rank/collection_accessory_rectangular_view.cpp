#include "NMBSelkaWidgetExtension/hot_rank/collection_accessory_rectangular_view.hpp"

#include <algorithm>

#include "platform/viewkit/geometry_reader.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/stacks.hpp"
#include "platform/viewkit/text.hpp"

namespace selka {
namespace {

using namespace viewkit;

constexpr std::size_t kLockScreenRows = 3;

namespace lock_screen_face {

// One entry of the lock screen: the rating keeps its width first, so a long title is cut.
struct SubjectCollectionItemView : View<SubjectCollectionItemView> {
  NMBSubjectItem item;

  explicit SubjectCollectionItemView(NMBSubjectItem i) : item(std::move(i)) {}

  AnyView body(const EnvironmentValues&) const {
    return HStack(ViewList{Image::named(item.trendIconName()),
                           Text(item.title).font(Font::system(12)).lineLimit(1),
                           Text(item.ratingText())
                               .font(Font::system(12))
                               .lineLimit(1)
                               .opacity(0.5)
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
      rows.push_back(lock_screen_face::SubjectCollectionItemView(collection->items[i]));
    }
    return ViewList{VStack(HorizontalAlignment::leading, 6, std::move(rows))
                        .frame({.height = proxy.size.height})};
  });
}

}  // namespace selka
