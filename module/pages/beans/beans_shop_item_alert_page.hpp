#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "module/models/beans/beans_hint.hpp"
#include "module/models/beans/beans_shop.hpp"
#include "module/models/beans/gadget.hpp"
#include "module/widgets/alert/nmb_alert.hpp"
#include "platform/runtime/uri.hpp"

namespace app {

// What the item confirmation confirms, and for whom.
struct BeansShopItemAlertArgs {
  std::string title = {};       // the shop's title
  std::string actionName = {};  // the buy or send button's caption
  bool withMsg = false;         // offer the message input once a recipient is known
  std::int64_t beansCount = 0;
  std::optional<runtime::QueryParameters> query = {};
  bool showTarget = false;                     // a gift: it needs a recipient
  std::optional<BeansShopTarget> target = {};  // the recipient known in advance
  std::string shopID = {};
  // One of the two: a shop item to buy (item mode), or an owned gadget to send.
  std::optional<BeansShopItem> item = {};
  std::optional<NMBGadget> gadget = {};
  // Opened directly by a one-item shop: the shop's route is tracked, not the item.
  bool isAutoRedirect = false;
  std::optional<BeansHint> beansHint = {};
};

// The confirmation of one purchase or one gift: the item's picture, name, description and
// price (or a gadget's held count), the recipient or a way to pick one, the gift box, an
// optional message, and "取消" beside the buy button. The sender closes the sheet on success.
class BeansShopItemAlertPage : public NMBAlert {
 public:
  explicit BeansShopItemAlertPage(BeansShopItemAlertArgs args, ui::KeyPtr key = {})
      : NMBAlert(nullptr, std::move(key)), args(std::move(args)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  const BeansShopItemAlertArgs args;
};

class BeansShopItemAlertContent : public ui::StatefulWidget {
 public:
  explicit BeansShopItemAlertContent(BeansShopItemAlertArgs args, ui::KeyPtr key = {})
      : StatefulWidget(std::move(key)), args(std::move(args)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  const BeansShopItemAlertArgs args;

  // Whether the balance pays for the item (item mode) and the chosen box.
  static bool canBuy(const BeansShopItemAlertArgs& args, const std::optional<BeansShopItem>& box);
};

}  // namespace app
