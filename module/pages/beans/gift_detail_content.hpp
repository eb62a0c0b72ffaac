#pragma once

#include <functional>
#include <optional>
#include <string>

#include "module/models/beans/beans_shop.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

struct GiftDetailContentArgs {
  ui::KeyPtr key = {};
  BeansShop shop = {};
  std::function<void(const BeansShopItem&)> onSelected = {};
  // The colour behind it (opaque), so pale captions fall back to a readable colour where
  // they would vanish; none: the captions' own colours.
  std::optional<ui::Color> backdrop = {};
};

// The store page of the gift chooser: the shop's items in a horizontal list under the selected
// one's description and message; the first item is selected at first (none in an empty shop).
class GiftDetailContent : public ui::WidgetWith<ui::StatefulWidget, GiftDetailContentArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;

  static std::optional<BeansShopItem> selectedOf(const ui::GlobalKey<>& key);
  static std::optional<std::string> messageOf(const ui::GlobalKey<>& key);
};

}  // namespace app
