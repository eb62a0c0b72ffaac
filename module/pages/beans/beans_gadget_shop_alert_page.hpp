#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module/models/beans/beans_shop.hpp"
#include "module/widgets/alert/nmb_alert.hpp"
#include "module/widgets/tab/text_tab.hpp"
#include "platform/runtime/uri.hpp"

namespace app {

// How the gift chooser is opened. Tabs mode (the shop sheet of a shop with a backpack): `shop`
// and `tabs` (the bag, then the store). Bag mode (after a recipient was picked elsewhere):
// `target`, and `stickyGadgetId` for the gadget the server should list first. The mode is
// chosen by `target`.
struct BeansGadgetShopArgs {
  std::optional<BeansShop> shop = {};
  std::optional<BeansShopTarget> target = {};
  std::optional<std::string> stickyGadgetId = {};
  std::int64_t beansCount = 0;
  std::optional<std::vector<TabData>> tabs = {};
  runtime::QueryParameters query = {};
};

// The half-screen sheet in which the user picks a gift for another user: a gadget of the own
// backpack (the bag, paged from the server) or an item of the gift shop (the store), with the
// message that goes with it, and sends it through the sender. The background follows the
// selected gift's colour.
class BeansGadgetShopAlertPage : public NMBAlert {
 public:
  explicit BeansGadgetShopAlertPage(BeansGadgetShopArgs args, ui::KeyPtr key = {})
      : NMBAlert(nullptr, std::move(key)), args(std::move(args)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  bool bagMode() const { return args.target.has_value(); }

  const BeansGadgetShopArgs args;

  // The background before any selection and for a selection without a readable colour.
  static constexpr const char* kDefaultBackground = "#93b0c9";
};

}  // namespace app
