#pragma once

#include "platform/runtime/json.hpp"

namespace selka {

// An entry's rating: its value and its star count (the views read only the value).
struct SubjectRating {
  double value = 0;
  double starCount = 0;

  // Both numbers are required. Throws runtime::TypeError.
  static SubjectRating fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
};

}  // namespace selka
