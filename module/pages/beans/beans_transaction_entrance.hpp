#pragma once

#include <optional>

#include "module/widgets/alert/nmb_alert.hpp"
#include "platform/runtime/uri.hpp"

namespace app {

// A sheet that goes straight to the confirmation of one purchase or one gift: the single item
// of the shop "shop_id", or, when the URL names a "gadget_id", the single gadget of the
// backpack query. Every query entry goes with the request and on to the confirmation.
class BeansTransactionEntranceAlertPage : public NMBAlert {
 public:
  explicit BeansTransactionEntranceAlertPage(ui::KeyPtr key = {})
      : NMBAlert(nullptr, std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class BeansTransactionEntranceAlertContent : public ui::StatefulWidget {
 public:
  explicit BeansTransactionEntranceAlertContent(std::optional<runtime::QueryParameters> query,
                                                ui::KeyPtr key = {})
      : StatefulWidget(std::move(key)), query(std::move(query)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  const std::optional<runtime::QueryParameters> query;
};

}  // namespace app
