#pragma once

#include <optional>
#include <string>

#include "platform/foundation/url.hpp"
#include "platform/runtime/json.hpp"

namespace selka {

// An entry's cover image.
struct SubjectCover {
  foundation::URL url;
  std::optional<std::string> shape;

  // "url" is required and must be a URL; "shape" is an optional text. Throws runtime::TypeError
  // or runtime::FormatException.
  static SubjectCover fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
};

}  // namespace selka
