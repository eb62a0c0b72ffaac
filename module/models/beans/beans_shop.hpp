#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/models/optional_box.hpp"
#include "platform/runtime/json.hpp"

namespace app {

class BeansShop;

// One item on sale in a beans shop.
class BeansShopItem {
 public:
  std::string id;
  std::string name;
  std::string icon_url;
  // In beans; 0 is free.
  std::int64_t price = 0;
  std::string description;
  // Carried and written back; the module does not interpret them.
  std::int64_t category = 0;
  std::int64_t solution_type = 0;
  // The gift-box shop that goes with the item; its "default_item" is the chosen box.
  OptionalBox<BeansShop> box_beanshop;
  // The gift message used when the user types none.
  std::string default_msg;
  // Six or eight hexadecimal digits, for the gift chooser's background.
  std::string background_color;

  static BeansShopItem fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  friend bool operator==(const BeansShopItem&, const BeansShopItem&);
};

// The recipient of a gift.
struct BeansShopTarget {
  std::string id;  // the recipient's user id
  std::string title;
  std::string icon_url;
  std::string type;  // carried and written back
  // Opaque; the transaction requests send it as their "context" parameter.
  std::string context;

  static BeansShopTarget fromJson(const runtime::Json& json);
  // The host's user picker answers a user's JSON text: "id", "name", "avatar" and the
  // "gadget_beanshop" object's "context". With `required`, the first three must be texts (a
  // runtime::TypeError otherwise); without, missing ones read as "". Bad text is a
  // runtime::FormatException.
  static BeansShopTarget fromPickedUser(std::string_view text, bool required);
  runtime::Json toJson() const;
  bool operator==(const BeansShopTarget&) const = default;
};

// A beans shop as the server describes it.
class BeansShop {
 public:
  // Read for an absent or null "category_name".
  static constexpr const char* kDefaultCategoryName = "礼品店";

  std::string id;
  std::vector<BeansShopItem> item_list;
  std::string title;
  std::string category_name = kDefaultCategoryName;
  std::string action_name;
  bool with_msg = false;
  bool auto_redirect = false;
  std::optional<BeansShopTarget> target;
  bool show_target = false;
  // The pre-selected item; in a gift-box shop the box currently chosen. The item confirmation
  // replaces it when the user picks another box.
  std::optional<BeansShopItem> default_item;
  bool show_backpack = false;
  bool new_item_tip = false;

  static BeansShop fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  friend bool operator==(const BeansShop&, const BeansShop&);
};

// A link into a shop, held by the gift recipient and by the group co-funding record.
struct PreEnterBeansShop {
  std::string id;
  std::string title;
  std::string uri;  // opens the shop
  std::string context;

  static PreEnterBeansShop fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const PreEnterBeansShop&) const = default;
};

}  // namespace app
