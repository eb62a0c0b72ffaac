#pragma once

// The pages of the group tools that the route table opens. Each reads its URL from its route
// arguments under "uri".
#include "module/pages/group/downsizing/group_down_sizing_inactive_members_page.hpp"
#include "module/pages/group/downsizing/group_downsizing_stats_page.hpp"
#include "module/pages/group/fish/mine_fish_page.hpp"
#include "module/pages/group/funding/funding_center_page.hpp"
#include "module/pages/group/funding/nmb_feature_funding_page.hpp"
