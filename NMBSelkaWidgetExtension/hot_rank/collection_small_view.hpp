#pragma once

#include <memory>

#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_collection_item_array.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/viewkit/view.hpp"

namespace selka {

// The small home-screen face: a header band with the fixed title over the first three entries,
// in the payload's colours. It has no links of its own: a tap opens the widget's link.
struct CollectionSmallView : viewkit::View<CollectionSmallView> {
  // Shared by the view values built from it (a reply may hold thousands of items).
  std::shared_ptr<const NMBSubjectCollectionItemArray> collection;

  explicit CollectionSmallView(NMBSubjectCollectionItemArray c)
      : collection(std::make_shared<const NMBSubjectCollectionItemArray>(std::move(c))) {}
  explicit CollectionSmallView(std::shared_ptr<const NMBSubjectCollectionItemArray> c)
      : collection(std::move(c)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// The small face's header: the ranking icon and the title on `maskColor`.
struct SmallHeaderView : viewkit::View<SmallHeaderView> {
  ui::Color maskColor;

  explicit SmallHeaderView(ui::Color mask) : maskColor(mask) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace selka
