#pragma once

#include <cstdint>

#include "platform/runtime/json.hpp"

namespace app {

// A subject's rating: how many rated it and the value.
struct NMBRating {
  std::int64_t count = 0;
  double value = 0.0;  // an integer in the JSON reads as a real

  static NMBRating fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const NMBRating&) const = default;
};

}  // namespace app
