#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module/models/beans/gadget.hpp"
#include "module/widgets/alert/nmb_alert.hpp"
#include "platform/runtime/uri.hpp"

namespace app {

// The sheet that exchanges gadgets of the backpack for another one: the gadget id is the path
// segment after "redeem_gadget"; the URL's query goes with the requests. It shows nothing until
// the server said what the exchange takes.
class NMBRedeemGadgetPage : public NMBAlert {
 public:
  explicit NMBRedeemGadgetPage(ui::KeyPtr key = {}) : NMBAlert(nullptr, std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

struct BeansGadgetAlertContentArgs {
  std::string title;
  std::string actionName;  // the exchange button's caption
  std::int64_t beansCount = 0;
  std::optional<NMBBaseGadget> gadget;  // the gadget to obtain; none: an empty sheet
  std::optional<runtime::QueryParameters> query;
};

// The gadget to obtain, what the exchange takes of the backpack, and the exchange button,
// enabled when the user holds enough of every requirement.
class BeansGadgetAlertContent : public ui::StatefulWidget {
 public:
  explicit BeansGadgetAlertContent(BeansGadgetAlertContentArgs args, ui::KeyPtr key = {})
      : StatefulWidget(std::move(key)), args(std::move(args)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  // Whether every requirement is met; no requirements are met.
  static bool canExchangeGadget(const std::optional<std::vector<NMBGadget>>& exchangeCost);

  const BeansGadgetAlertContentArgs args;
};

}  // namespace app
