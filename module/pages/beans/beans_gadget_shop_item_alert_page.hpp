#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "module/models/beans/gadget.hpp"
#include "module/widgets/alert/nmb_alert.hpp"
#include "platform/runtime/uri.hpp"

namespace app {

// What the gadget detail shows. Opened by URL, all are empty: the sheet reads the gadget id
// from the URL and fetches the gadget with the user's balance. The backpack hands over its
// query, its balance and the gadget it already has.
struct BeansGadgetShopItemAlertArgs {
  std::optional<runtime::QueryParameters> query = {};
  std::int64_t beansCount = 0;
  std::optional<NMBGadget> gadget = {};
  std::string gadgetId = {};
};

// The sheet of one gadget of the backpack on the gadget's own colour: picture, name and amount,
// unit value, description, a count-down when time-limited and a link to where it is used. From
// it the user gives the gadget away: once a recipient is picked, the sheet turns into the gift
// chooser in bag mode. While shown it is tracked as "/beans/gadget/" + the gadget id.
class BeansGadgetShopItemAlertPage : public NMBAlert {
 public:
  explicit BeansGadgetShopItemAlertPage(BeansGadgetShopItemAlertArgs args = {}, ui::KeyPtr key = {})
      : NMBAlert(nullptr, std::move(key)), args(std::move(args)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  const BeansGadgetShopItemAlertArgs args;

  // The gadget id of a detail URL: the path segment after "gadget" (empty when there is none).
  static std::string gadgetIdOf(const std::string& uri);
};

// The detail itself, or the gift chooser once a recipient is picked.
class BeansGadgetShopItemAlertContent : public ui::StatefulWidget {
 public:
  BeansGadgetShopItemAlertContent(std::optional<runtime::QueryParameters> query,
                                  std::int64_t beansCount, std::optional<NMBGadget> gadget,
                                  ui::KeyPtr key = {})
      : StatefulWidget(std::move(key)),
        query(std::move(query)),
        beansCount(beansCount),
        gadget(std::move(gadget)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  const std::optional<runtime::QueryParameters> query;
  const std::int64_t beansCount;
  const std::optional<NMBGadget> gadget;

  // The sheet's colour: the definition's "background_color", white without a gadget or
  // definition and for a text that is empty or no colour.
  static ui::Color gadgetColor(const std::optional<NMBGadget>& gadget);
};

}  // namespace app
