#pragma once

#include <memory>

#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_collection_item_array.hpp"
#include "platform/viewkit/view.hpp"

namespace selka {

// The medium home-screen face: the header bar over the first three entries, each row a link to
// its entry unless the payload carries a grant dialog.
struct CollectionMediumView : viewkit::View<CollectionMediumView> {
  // Shared by the view values built from it (a reply may hold thousands of items).
  std::shared_ptr<const NMBSubjectCollectionItemArray> collection;

  explicit CollectionMediumView(NMBSubjectCollectionItemArray c)
      : collection(std::make_shared<const NMBSubjectCollectionItemArray>(std::move(c))) {}
  explicit CollectionMediumView(std::shared_ptr<const NMBSubjectCollectionItemArray> c)
      : collection(std::move(c)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// One row of the medium face: cover, rank, title, type badge, rating and trend over a separator.
struct SubjectCollectionItemMediumView : viewkit::View<SubjectCollectionItemMediumView> {
  NMBSubjectItem item;

  explicit SubjectCollectionItemMediumView(NMBSubjectItem i) : item(std::move(i)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace selka
