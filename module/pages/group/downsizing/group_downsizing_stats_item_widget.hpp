#pragma once

#include <string>

#include "module/pages/group/downsizing/nmb_group_downsizing_stats_item.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

struct GroupDownsizingStatsItemWidgetArgs {
  ui::KeyPtr key = {};
  NMBGroupDownsizingStatsItem item = {};
  std::string groupID = {};
};

// One class of members in the statistics: its title (with the badge "建议移出" when the server
// advises removal) and its count. A tap opens the class's member list inside the module, or
// says "暂无数据" when the class is empty.
class GroupDownsizingStatsItemWidget
    : public ui::WidgetWith<ui::StatelessWidget, GroupDownsizingStatsItemWidgetArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace app
