#pragma once

#include <optional>

#include "module/widgets/alert/nmb_alert.hpp"
#include "platform/runtime/uri.hpp"

namespace app {

// The prompt to give a gift on another user's birthday ("source_type" 2) or membership
// anniversary (3): it loads the recipient ("user_id"), shows a picture, a headline and a
// greeting, and "送礼物", which turns the sheet, in place, into the recipient's gift shop. For
// the signed-in user it thanks instead and offers no button.
class BeansSendGiftAlertPage : public NMBAlert {
 public:
  explicit BeansSendGiftAlertPage(ui::KeyPtr key = {}) : NMBAlert(nullptr, std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class BeansSendGiftAlertContent : public ui::StatefulWidget {
 public:
  explicit BeansSendGiftAlertContent(std::optional<runtime::QueryParameters> query,
                                     ui::KeyPtr key = {})
      : StatefulWidget(std::move(key)), query(std::move(query)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  const std::optional<runtime::QueryParameters> query;

  // The recipient's shop link with "source_type" and "source_id" of the query added (each only
  // when the query has it).
  static std::string shopUrl(const std::string& shopUri, const runtime::QueryParameters& query);
};

}  // namespace app
