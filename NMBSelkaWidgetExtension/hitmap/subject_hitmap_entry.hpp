#pragma once

#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_result.hpp"
#include "platform/runtime/clock.hpp"

namespace selka {

// The hitmap's timeline entry: when it was made, whether it holds the bundle's sample payload,
// and the payload shown.
struct SubjectHitmapEntry {
  runtime::Instant date = {};
  bool isPlaceholder = false;
  SubjectHitmapResult result = {};
};

}  // namespace selka
