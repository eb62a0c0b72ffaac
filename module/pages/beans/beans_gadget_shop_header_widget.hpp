#pragma once

#include <functional>
#include <optional>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The header of the gadget detail sheet: "我的背包" and, when the gadget may be given, the
// "赠送友邻" button, above a divider; white on the sheet's gadget colour (`backdrop`, opaque)
// wherever white reads there.
class BeansGadgetShopHeaderWidget : public ui::StatelessWidget {
 public:
  BeansGadgetShopHeaderWidget(bool showSendButton, std::function<void()> onSend,
                              std::optional<ui::Color> backdrop = {}, ui::KeyPtr key = {})
      : StatelessWidget(std::move(key)),
        showSendButton(showSendButton),
        onSend(std::move(onSend)),
        backdrop(backdrop) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  bool showSendButton;
  std::function<void()> onSend;
  std::optional<ui::Color> backdrop;
};

}  // namespace app
