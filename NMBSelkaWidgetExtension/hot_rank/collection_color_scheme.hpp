#pragma once

#include <string>

#include "platform/runtime/json.hpp"

namespace selka {

// The background colours of a hot-rank list, as hex colour texts (read by the views, which
// fall back to white for the light colour and black for the dark one).
struct CollectionColorScheme {
  bool isDark = false;
  std::string primaryColorDarkStr;
  std::string primaryColorLightStr;

  // All three fields are required. Throws runtime::TypeError.
  static CollectionColorScheme fromJson(const runtime::Json& json);

  friend bool operator==(const CollectionColorScheme&, const CollectionColorScheme&) = default;
  runtime::Json toJson() const;
};

}  // namespace selka
