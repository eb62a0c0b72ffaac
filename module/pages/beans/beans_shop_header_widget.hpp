#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "module/models/beans/beans_shop.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

struct BeansShopHeaderWidgetArgs {
  ui::KeyPtr key = {};
  // Empty: "送礼物给".
  std::string title = {};
  std::int64_t beansCount = 0;
  // The recipient button ("赠送友邻") instead of the balance button.
  bool recipientMode = false;
  std::optional<BeansShopTarget> target = {};
  std::function<void()> onTargetTap = {};
  // None: log "click_my_beanpod" and open the backpack inside the module.
  std::function<void()> onBalanceTap = {};
};

// The header row of the shop sheet, the item confirmation and the redeem sheet: the title, the
// recipient when there is one, and the balance or the recipient button, above a divider.
class BeansShopHeaderWidget
    : public ui::WidgetWith<ui::StatelessWidget, BeansShopHeaderWidgetArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace app
