#pragma once

#include <functional>
#include <optional>
#include <string>

#include "module/models/beans/beans_shop.hpp"
#include "module/widgets/alert/nmb_alert.hpp"
#include "platform/runtime/uri.hpp"

namespace app {

struct BeansBoxShopArgs {
  // The gift-box shop of the item (its "box_beanshop" "id").
  std::string boxShopId;
  // The box chosen so far: what going back reports.
  BeansShopItem currentBox;
  // The confirmation's query parameters, sent with the shop request.
  std::optional<runtime::QueryParameters> query;
  // The picked box, or the current one when the user goes back.
  std::function<void(const BeansShopItem&)> onChoice;
};

// The gift-box chooser that the item confirmation swaps into its sheet: it loads the gift-box
// shop and shows its boxes in a grid; a tap on a box reports it at once. It changes no record.
// While shown it is tracked as "/beans/box_shop/" + the shop id.
class BeansBoxShopAlertPage : public NMBAlert {
 public:
  explicit BeansBoxShopAlertPage(BeansBoxShopArgs args, ui::KeyPtr key = {})
      : NMBAlert(nullptr, std::move(key)), args(std::move(args)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  const BeansBoxShopArgs args;
};

// The chooser's body: header with the way back, and the grid of the loaded shop.
class BeansBoxShopAlertContent : public ui::StatefulWidget {
 public:
  explicit BeansBoxShopAlertContent(BeansBoxShopArgs args, ui::KeyPtr key = {})
      : StatefulWidget(std::move(key)), args(std::move(args)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  const BeansBoxShopArgs args;
};

}  // namespace app
