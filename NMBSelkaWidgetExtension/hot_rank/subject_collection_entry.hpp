#pragma once

#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_collection_item_array.hpp"
#include "platform/runtime/clock.hpp"

namespace selka {

// One entry of the hot-rank timeline: made from the server's reply, or, as a placeholder
// (drawn redacted), from the bundle's sample payload.
struct SubjectCollectionEntry {
  runtime::Instant date = {};
  bool isPlaceholder = false;
  NMBSubjectCollectionItemArray collection;
};

}  // namespace selka
