#pragma once

#include <string>

#include "platform/runtime/json.hpp"

namespace selka::podcast {

// An episode's colours, in the form the hot-rank payload gives its list's colours ("is_dark",
// "primary_color_dark", "primary_color_light", all required).
struct CollectionColorScheme {
  bool isDark = false;
  std::string primaryColorDarkStr;
  std::string primaryColorLightStr;

  // Throws runtime::TypeError or runtime::FormatException for a value of another shape.
  static CollectionColorScheme fromJson(const runtime::Json& value);
  runtime::Json toJson() const;
  friend bool operator==(const CollectionColorScheme&, const CollectionColorScheme&) = default;
};

}  // namespace selka::podcast
