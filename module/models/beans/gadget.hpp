#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module/models/beans/beans_shop.hpp"
#include "platform/runtime/json.hpp"

// The gadgets a user holds in the beans backpack, as the server describes them.
namespace app {

class NMBGadget;

// Where a gadget can be used.
struct NMBGadgetRedeemTarget {
  std::string title;  // the link button's text
  std::string url;
  // "subject_widget" makes the gadget detail log its link taps.
  std::string feature;

  static NMBGadgetRedeemTarget fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const NMBGadgetRedeemTarget&) const = default;
};

// The definition of a gadget.
class NMBBaseGadget {
 public:
  std::string id;  // a path segment of the send and redeem requests
  std::string name;
  std::string exchange_display_name;
  std::string description;
  std::string picture_url;
  std::string background_color;  // a HexColor text
  // The shop item this gadget is; its price is the gadget's unit value.
  std::optional<BeansShopItem> shop_item;
  std::string create_time;
  std::string update_time;
  std::string default_msg;
  // What a redeem of this gadget takes; none when absent (not an empty list).
  std::optional<std::vector<NMBGadget>> exchange_cost;
  std::optional<NMBGadgetRedeemTarget> redeem_target;
  // Its "default_item" is sent as the attached item of a send.
  std::optional<BeansShop> box_beanshop;
  bool is_special_recycling = false;
  std::int64_t recycle_price = 0;

  static NMBBaseGadget fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  friend bool operator==(const NMBBaseGadget&, const NMBBaseGadget&);
};

// One owned gadget: a definition with the amount held and the entry's own flags.
class NMBGadget {
 public:
  // The definition (key "gadget").
  std::optional<NMBBaseGadget> baseInfo;
  std::int64_t amount = 0;
  // In an exchange cost: how many of this gadget a redeem needs.
  std::int64_t wanted = 0;
  // The expiry moment of a time-limited gadget; empty for one without a time limit.
  std::string expire_time;
  bool can_send = false;
  std::string info;  // shown, trimmed, on the gadget's cell

  static NMBGadget fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  friend bool operator==(const NMBGadget&, const NMBGadget&);
};

// One page of the signed-in user's backpack.
struct NMBBackpack {
  std::vector<NMBGadget> items;  // empty when absent
  std::string action_name;
  std::string title;
  std::int64_t beans_count = 0;
  std::int64_t start = 0;
  std::int64_t count = 0;
  std::int64_t total = 0;
  std::int64_t gadgets_total = 0;
  std::int64_t gadget_value = 0;
  bool with_msg = false;
  std::optional<BeansShopTarget> target;
  std::string recycle_url;
  std::string tips_url;

  static NMBBackpack fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const NMBBackpack&) const = default;
};

// What redeeming a gadget takes.
struct NMBExchangeGadgetInfo {
  std::optional<NMBBaseGadget> gadget;
  std::string action_name;
  std::string title;
  std::int64_t beans_count = 0;

  static NMBExchangeGadgetInfo fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const NMBExchangeGadgetInfo&) const = default;
};

}  // namespace app
