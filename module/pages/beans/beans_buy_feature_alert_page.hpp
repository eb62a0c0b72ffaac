#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/widgets/alert/nmb_alert.hpp"
#include "platform/runtime/uri.hpp"

namespace app {

// The sheet that unlocks a server-side feature ("feature_name" of the URL): it asks the server
// what the feature costs and offers up to two ways to pay, beans for the one item of a small
// shop or a gadget of the backpack. Every query entry goes with the request and the
// transaction; the transaction sender closes the sheet on success.
class BeansBuyFeatureAlertPage : public NMBAlert {
 public:
  explicit BeansBuyFeatureAlertPage(ui::KeyPtr key = {}) : NMBAlert(nullptr, std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class BeansBuyFeatureAlertContent : public NMBAlert {
 public:
  explicit BeansBuyFeatureAlertContent(std::optional<runtime::QueryParameters> query,
                                       ui::KeyPtr key = {})
      : NMBAlert(nullptr, std::move(key)), query(std::move(query)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  const std::optional<runtime::QueryParameters> query;

  // The text with white space trimmed at both ends, then one leading bullet ("•", "-" or "*")
  // and the white space after it removed.
  static std::string withoutBullet(std::string_view text);
  // The trimmed non-empty lines of a description.
  static std::vector<std::string> descriptionLines(std::string_view text);
};

}  // namespace app
