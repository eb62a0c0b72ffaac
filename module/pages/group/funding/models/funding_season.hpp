#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/json.hpp"

namespace app {

// A past season of a co-funding.
struct FundingSeason {
  std::string funding_id;
  std::string feature_type;
  std::int64_t season = 0;
  std::optional<std::string> text;
  std::optional<std::string> users_text;
  std::optional<std::vector<std::string>> users_icon;
  // Cards the current user gave in that season.
  std::int64_t mine_cards_count = 0;

  static FundingSeason fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const FundingSeason&) const = default;
};

}  // namespace app
