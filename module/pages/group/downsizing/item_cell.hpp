#pragma once

#include <cstdint>
#include <string>

#include "module/pages/group/downsizing/group_member.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app::downsizing {

struct ItemCellArgs {
  ui::KeyPtr key = {};
  GroupMember member = {};
  // The ignored list: the server's label of the member shows beside the name.
  bool isIgnored = false;
};

// One member of the inactive-member list: the avatar (a tap opens the profile through the host),
// the name, and a line of the member's non-zero activity and penalty counts.
class ItemCell : public ui::WidgetWith<ui::StatelessWidget, ItemCellArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // "999+" from 1000 on, the number below.
  static std::string countText(std::int64_t count);
};

}  // namespace app::downsizing
