#pragma once

#include "module/pages/group/funding/funding_center_page.hpp"
#include "module/pages/group/funding/nmb_feature_funding_page.hpp"
#include "module/pages/placeholder_page.hpp"

// The pages of the group tools that the route table opens. Each reads its URL from its route
// arguments under "uri"; until the group tools come, they show a placeholder.
namespace app {

class GroupDownsizingStatsPage : public PlaceholderPage {
 public:
  GroupDownsizingStatsPage() : PlaceholderPage("GroupDownsizingStatsPage") {}
};

class GroupDownSizingInactiveMembersPage : public PlaceholderPage {
 public:
  GroupDownSizingInactiveMembersPage() : PlaceholderPage("GroupDownSizingInactiveMembersPage") {}
};

class MineFishPage : public PlaceholderPage {
 public:
  MineFishPage() : PlaceholderPage("MineFishPage") {}
};

}  // namespace app
