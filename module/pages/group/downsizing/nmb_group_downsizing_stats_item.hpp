#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/json.hpp"

namespace app {

// One class of members that a downsizing scan reports.
struct NMBGroupDownsizingStatsItem {
  // The level of a class that the server advises to remove.
  static constexpr std::int64_t kAdvisedLevel = 2;

  std::string title;
  std::int64_t count = 0;
  // The member class: the member list's "type", sent back as its "query".
  std::string query;
  std::int64_t level = 0;

  bool isAdvised() const { return level == kAdvisedLevel; }

  static NMBGroupDownsizingStatsItem fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const NMBGroupDownsizingStatsItem&) const = default;
};

}  // namespace app
