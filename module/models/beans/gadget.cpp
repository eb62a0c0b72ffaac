/*
 * Converts the backpack records between JSON and their structs. A page (NMBBackpack) holds owned
 * entries (NMBGadget), an entry holds a definition (NMBBaseGadget), and a definition can list
 * further entries as its exchange cost, so reading, writing and comparing are recursive.
 * NMBExchangeGadgetInfo enters the same chain at the definition. A field added to a record needs a
 * line in both its fromJson and its toJson, while the defaulted comparison picks it up by itself.
 */
#include "module/models/beans/gadget.hpp"

#include "module/models/beans/beans_nesting.hpp"
#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

// The two comparisons call each other, because a definition holds entries and an entry holds a
// definition. They are defaulted here rather than in the classes because NMBGadget is still
// incomplete where NMBBaseGadget is defined, and comparing its vector needs the full type.
bool operator==(const NMBBaseGadget&, const NMBBaseGadget&) = default;
bool operator==(const NMBGadget&, const NMBGadget&) = default;

NMBGadgetRedeemTarget NMBGadgetRedeemTarget::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBGadgetRedeemTarget");
  NMBGadgetRedeemTarget target;
  target.title = rj::text(object, "title");
  target.url = rj::text(object, "url");
  target.feature = rj::text(object, "feature");
  return target;
}

runtime::Json NMBGadgetRedeemTarget::toJson() const {
  return rj::Writer().add("title", title).add("url", url).add("feature", feature).take();
}

NMBBaseGadget NMBBaseGadget::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBBaseGadget");
  // Stands here because each turn of the loop from definition to exchange cost to entry and back
  // passes through this function. The guard lives until the return, so it must stay above the
  // nested reads: a definition whose cost names another gadget has two guards alive while the
  // inner one is read.
  const beans_json::NestingGuard nesting("NMBBaseGadget");
  NMBBaseGadget gadget;
  gadget.id = rj::text(object, "id");
  gadget.name = rj::text(object, "name");
  gadget.exchange_display_name = rj::text(object, "exchange_display_name");
  gadget.description = rj::text(object, "description");
  gadget.picture_url = rj::text(object, "picture_url");
  gadget.background_color = rj::text(object, "background_color");
  gadget.shop_item = rj::optionalRecord(object, "shop_item", BeansShopItem::fromJson);
  gadget.create_time = rj::text(object, "create_time");
  gadget.update_time = rj::text(object, "update_time");
  gadget.default_msg = rj::text(object, "default_msg");
  // An absent list leaves an empty optional, a present but empty one a list with no entries;
  // toJson passes the optional to recordListOrNull. Each element is a full NMBGadget, which leads
  // back into this function through its "gadget" key.
  gadget.exchange_cost = rj::optionalRecordList(object, "exchange_cost", NMBGadget::fromJson);
  gadget.redeem_target =
      rj::optionalRecord(object, "redeem_target", NMBGadgetRedeemTarget::fromJson);
  gadget.box_beanshop = rj::optionalRecord(object, "box_beanshop", BeansShop::fromJson);
  gadget.is_special_recycling = rj::flag(object, "is_special_recycling");
  gadget.recycle_price = rj::integer(object, "recycle_price");
  return gadget;
}

runtime::Json NMBBaseGadget::toJson() const {
  return rj::Writer()
      .add("id", id)
      .add("name", name)
      .add("exchange_display_name", exchange_display_name)
      .add("description", description)
      .add("picture_url", picture_url)
      .add("background_color", background_color)
      .add("shop_item", rj::recordOrNull(shop_item))
      .add("create_time", create_time)
      .add("update_time", update_time)
      .add("default_msg", default_msg)
      .add("exchange_cost", rj::recordListOrNull(exchange_cost))
      .add("redeem_target", rj::recordOrNull(redeem_target))
      .add("box_beanshop", rj::recordOrNull(box_beanshop))
      .add("is_special_recycling", is_special_recycling)
      .add("recycle_price", recycle_price)
      .take();
}

NMBGadget NMBGadget::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBGadget");
  NMBGadget gadget;
  // An entry without a definition is still read: its amount and flags are kept and baseInfo stays
  // empty, so code that uses baseInfo has to test it first.
  gadget.baseInfo = rj::optionalRecord(object, "gadget", NMBBaseGadget::fromJson);
  gadget.amount = rj::integer(object, "amount");
  gadget.wanted = rj::integer(object, "wanted");
  gadget.expire_time = rj::text(object, "expire_time");
  gadget.can_send = rj::flag(object, "can_send");
  gadget.info = rj::text(object, "info");
  return gadget;
}

runtime::Json NMBGadget::toJson() const {
  return rj::Writer()
      .add("gadget", rj::recordOrNull(baseInfo))
      .add("amount", amount)
      .add("wanted", wanted)
      .add("expire_time", expire_time)
      .add("can_send", can_send)
      .add("info", info)
      .take();
}

NMBBackpack NMBBackpack::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBBackpack");
  NMBBackpack backpack;
  // The member is a plain vector, so an absent list and an empty one end up the same, and toJson
  // writes a list for both. Moving the result avoids copying the nested definitions.
  if (auto items = rj::optionalRecordList(object, "items", NMBGadget::fromJson)) {
    backpack.items = std::move(*items);
  }
  backpack.action_name = rj::text(object, "action_name");
  backpack.title = rj::text(object, "title");
  backpack.beans_count = rj::integer(object, "beans_count");
  backpack.start = rj::integer(object, "start");
  backpack.count = rj::integer(object, "count");
  backpack.total = rj::integer(object, "total");
  backpack.gadgets_total = rj::integer(object, "gadgets_total");
  backpack.gadget_value = rj::integer(object, "gadget_value");
  backpack.with_msg = rj::flag(object, "with_msg");
  backpack.target = rj::optionalRecord(object, "target", BeansShopTarget::fromJson);
  backpack.recycle_url = rj::text(object, "recycle_url");
  backpack.tips_url = rj::text(object, "tips_url");
  return backpack;
}

runtime::Json NMBBackpack::toJson() const {
  return rj::Writer()
      .add("items", rj::recordList(items))
      .add("action_name", action_name)
      .add("title", title)
      .add("beans_count", beans_count)
      .add("start", start)
      .add("count", count)
      .add("total", total)
      .add("gadgets_total", gadgets_total)
      .add("gadget_value", gadget_value)
      .add("with_msg", with_msg)
      .add("target", rj::recordOrNull(target))
      .add("recycle_url", recycle_url)
      .add("tips_url", tips_url)
      .take();
}

NMBExchangeGadgetInfo NMBExchangeGadgetInfo::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBExchangeGadgetInfo");
  NMBExchangeGadgetInfo info;
  info.gadget = rj::optionalRecord(object, "gadget", NMBBaseGadget::fromJson);
  info.action_name = rj::text(object, "action_name");
  info.title = rj::text(object, "title");
  info.beans_count = rj::integer(object, "beans_count");
  return info;
}

runtime::Json NMBExchangeGadgetInfo::toJson() const {
  return rj::Writer()
      .add("gadget", rj::recordOrNull(gadget))
      .add("action_name", action_name)
      .add("title", title)
      .add("beans_count", beans_count)
      .take();
}

}  // namespace app
