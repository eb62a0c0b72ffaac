#pragma once

#include "module/pages/group/downsizing/group_down_sizing_inactive_members_page.hpp"
#include "module/pages/group/downsizing/group_downsizing_stats_page.hpp"
#include "module/pages/group/fish/mine_fish_page.hpp"
#include "module/pages/placeholder_page.hpp"

// The pages of the group tools that the route table opens. Each reads its URL from its route
// arguments under "uri"; until the group tools come, they show a placeholder.
namespace app {

class FundingCenterPage : public PlaceholderPage {
 public:
  FundingCenterPage() : PlaceholderPage("FundingCenterPage") {}
};

class NMBFeatureFundingPage : public PlaceholderPage {
 public:
  NMBFeatureFundingPage() : PlaceholderPage("NMBFeatureFundingPage") {}
};

}  // namespace app
