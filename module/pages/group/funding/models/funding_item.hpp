#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/json.hpp"

namespace app {

// One co-fundable feature of a group, a row of the funding centre.
struct FundingItem {
  std::string id;
  std::optional<std::string> icon;
  std::string title;
  std::optional<std::string> description;
  std::optional<std::string> status_text;
  std::int64_t status = 0;  // as the funding's status
  std::string feature_type;
  std::int64_t season = 0;
  std::optional<bool> auto_funding;
  std::optional<bool> can_close;

  static FundingItem fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const FundingItem&) const = default;
};

// The funding centre's list reply.
struct FundingItems {
  std::optional<std::vector<FundingItem>> items;

  static FundingItems fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const FundingItems&) const = default;
};

}  // namespace app
