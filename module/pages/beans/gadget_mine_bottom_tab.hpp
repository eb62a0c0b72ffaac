#pragma once

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app::gadget_mine {

// The backpack's section bar: "我的小东西 " and a link to the gadget records. (The ledger and the
// gadget records have section bars of the same name with other content.)
class BottomTab : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace app::gadget_mine
