#pragma once

#include <memory>

#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_collection_item_array.hpp"
#include "platform/viewkit/view.hpp"

namespace selka {

// The large home-screen face: the medium face's header over the first five entries, each row a
// link to its entry unless the payload carries a grant dialog.
struct CollectionLargeView : viewkit::View<CollectionLargeView> {
  // Shared by the view values built from it (a reply may hold thousands of items).
  std::shared_ptr<const NMBSubjectCollectionItemArray> collection;

  explicit CollectionLargeView(NMBSubjectCollectionItemArray c)
      : collection(std::make_shared<const NMBSubjectCollectionItemArray>(std::move(c))) {}
  explicit CollectionLargeView(std::shared_ptr<const NMBSubjectCollectionItemArray> c)
      : collection(std::move(c)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// One row of the large face: cover, rank beside a two-line block (title, badge and rating over
// the info line) and trend, with a separator when `showBottomLine`.
struct SubjectCollectionItemLargeView : viewkit::View<SubjectCollectionItemLargeView> {
  NMBSubjectItem item;
  bool showBottomLine;

  SubjectCollectionItemLargeView(NMBSubjectItem i, bool bottomLine)
      : item(std::move(i)), showBottomLine(bottomLine) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace selka
