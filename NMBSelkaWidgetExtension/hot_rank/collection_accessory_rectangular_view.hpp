#pragma once

#include <memory>

#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_collection_item_array.hpp"
#include "platform/viewkit/view.hpp"

namespace selka {

// The lock-screen face: up to three entries, one line each (trend icon, title, rating), in the
// lock screen's own colours. No header, no rank numbers, no links.
struct CollectionAccessoryRectangularView : viewkit::View<CollectionAccessoryRectangularView> {
  // Shared by the view values built from it (a reply may hold thousands of items).
  std::shared_ptr<const NMBSubjectCollectionItemArray> collection;

  explicit CollectionAccessoryRectangularView(NMBSubjectCollectionItemArray c)
      : collection(std::make_shared<const NMBSubjectCollectionItemArray>(std::move(c))) {}
  explicit CollectionAccessoryRectangularView(
      std::shared_ptr<const NMBSubjectCollectionItemArray> c)
      : collection(std::move(c)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace selka
