#pragma once

#include <optional>
#include <string>

#include "platform/runtime/json.hpp"

namespace app {

// An activity related to a co-funding, shown as a card of the activities block.
struct FundingActivity {
  std::string date_info_color;
  std::optional<std::string> title;
  std::optional<std::string> date_info;
  std::string uri;
  std::string bg_color;
  std::optional<std::string> bg_img;
  std::string label_text;
  std::string topic_id;
  std::string item_id;
  std::optional<std::string> participate_info;
  std::string type;
  std::string activity_type;

  static FundingActivity fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const FundingActivity&) const = default;
};

}  // namespace app
