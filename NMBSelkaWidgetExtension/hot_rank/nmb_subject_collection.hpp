#pragma once

#include <string>

#include "NMBSelkaWidgetExtension/hot_rank/collection_color_scheme.hpp"
#include "platform/foundation/url.hpp"
#include "platform/runtime/json.hpp"

namespace selka {

// The header of a hot-rank list: its title, its colours and the link of the whole list.
struct NMBSubjectCollection {
  std::string title;
  CollectionColorScheme colorScheme;
  foundation::URL uri;

  // All three fields are required. Throws runtime::TypeError or runtime::FormatException.
  static NMBSubjectCollection fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
};

}  // namespace selka
