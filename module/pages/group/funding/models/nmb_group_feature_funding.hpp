#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module/models/beans/beans_shop.hpp"
#include "module/models/nmb_group.hpp"
#include "platform/runtime/json.hpp"

namespace app {

// One feature co-funding of one group: the detail page's titles, status and season progress.
// Status: 0 not opened, 1 running, 2-4 ended (see the pages for what each allows).
struct NMBGroupFeatureFunding {
  std::string id;
  std::string top_title;
  std::string main_title;
  std::string sub_title;
  std::string description;
  std::string cards_text;
  std::string status_text;
  std::int64_t status = 0;
  std::string feature_type;
  std::int64_t season = 0;  // 0 is the first season
  std::int64_t cards_count = 0;
  std::int64_t max_cards_count = 0;
  std::string processing_text;
  std::vector<std::string> users_icon;  // required
  // None: the feature has no automatic renewal.
  std::optional<bool> auto_funding;
  std::string topic_event_id;
  std::string extra_info_image;
  // The shop whose purchases count for this funding.
  std::optional<PreEnterBeansShop> funding_beanshop;
  std::string buy_feature_uri;
  std::int64_t remaining_days = 0;
  std::string event_template_id;
  std::optional<NMBGroup> group;
  bool is_waiting = false;
  std::string alert_title;
  std::string alert_desc;

  static NMBGroupFeatureFunding fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const NMBGroupFeatureFunding&) const = default;
};

}  // namespace app
