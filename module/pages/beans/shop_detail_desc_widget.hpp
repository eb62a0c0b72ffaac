#pragma once

#include <optional>
#include <string>

#include "module/models/beans/beans_shop.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

struct ShopDetailDescWidgetArgs {
  // The owner keeps a global key to read the message back (messageOf).
  ui::KeyPtr key = {};
  // Empty: no count-down.
  std::string expireTime = {};
  std::string defaultMsg = {};
  // The unit value after the name (for a price above 0).
  bool showPrice = false;
  BeansShopItem shopItem = {};
  // The colour behind it (opaque), so pale captions fall back to a readable colour where
  // they would vanish; none: the captions' own colours.
  std::optional<ui::Color> backdrop = {};
};

// The selected gift of the gift chooser: its picture, a count-down for a time-limited gadget,
// the name (with its unit value), the description and the message that goes with it. A tap on
// the message opens the input sheet. An edited message stays while the owner shows gifts with
// the same default message, and gives way to a new default message.
class ShopDetailDescWidget : public ui::WidgetWith<ui::StatefulWidget, ShopDetailDescWidgetArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The current message of the widget under the key, or none while it has no state.
  static std::optional<std::string> messageOf(const ui::GlobalKey<>& key);
  // The unit value text: "（单个价值" + price + "小栗）".
  static std::string getPrice(std::int64_t price);
};

}  // namespace app
