#pragma once

#include <optional>
#include <string>

#include "module/widgets/alert/nmb_alert.hpp"
#include "platform/runtime/uri.hpp"

namespace app {

// The sheet of one beans shop: a header with the shop's title and the balance, a grid of its
// items and "取消". A tap on an item turns the sheet into that item's confirmation. A shop with a
// backpack opens as the gift chooser; a one-item shop with automatic redirect opens its item's
// confirmation at once. Every open shop reloads on "beansHintExist".
class BeansShopAlertPage : public NMBAlert {
 public:
  // Without a URL the page takes the "uri" of its route arguments.
  explicit BeansShopAlertPage(std::optional<std::string> shopUrl = std::nullopt,
                              ui::KeyPtr key = {})
      : NMBAlert(nullptr, std::move(key)), shopUrl(std::move(shopUrl)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  const std::optional<std::string> shopUrl;
};

// Loads the shop and draws it.
class BeansShopAlertContent : public ui::StatefulWidget {
 public:
  BeansShopAlertContent(std::string shopId, std::optional<runtime::QueryParameters> query,
                        ui::KeyPtr key = {})
      : StatefulWidget(std::move(key)), shopId(std::move(shopId)), query(std::move(query)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  const std::string shopId;
  const std::optional<runtime::QueryParameters> query;
};

}  // namespace app
