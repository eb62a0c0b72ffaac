/*
 * Reads and writes the shop records, which contain each other: a shop has items, and an item can
 * carry a gift-box shop. Reading therefore recurses between BeansShop::fromJson and
 * BeansShopItem::fromJson, and the guard in the former bounds the depth, as each round of the
 * cycle passes through it. BeansShopTarget has a second way in, fromPickedUser, which starts from
 * undecoded text and maps a user's keys to the target's fields. PreEnterBeansShop stands apart and
 * holds only texts.
 */
#include "module/models/beans/beans_shop.hpp"

#include "module/models/beans/beans_nesting.hpp"
#include "module/models/record_json.hpp"
#include "platform/runtime/json.hpp"
#include "platform/runtime/json_reads.hpp"

namespace app {

namespace rj = record_json;

// Comparison is member by member and follows the nesting: items compare their box shops, and shops
// compare their items.
bool operator==(const BeansShopItem&, const BeansShopItem&) = default;
bool operator==(const BeansShop&, const BeansShop&) = default;

BeansShopItem BeansShopItem::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "BeansShopItem");
  BeansShopItem item;
  item.id = rj::text(object, "id");
  item.name = rj::text(object, "name");
  item.icon_url = rj::text(object, "icon_url");
  item.price = rj::integer(object, "price");
  item.description = rj::text(object, "description");
  item.category = rj::integer(object, "category");
  item.solution_type = rj::integer(object, "solution_type");
  // Assigned only when a shop was read; otherwise the field keeps its initial state, which toJson
  // tests to write null.
  if (auto shop = rj::optionalRecord(object, "box_beanshop", BeansShop::fromJson)) {
    item.box_beanshop = std::move(*shop);
  }
  item.default_msg = rj::text(object, "default_msg");
  item.background_color = rj::text(object, "background_color");
  return item;
}

runtime::Json BeansShopItem::toJson() const {
  return rj::Writer()
      .add("id", id)
      .add("name", name)
      .add("icon_url", icon_url)
      .add("price", price)
      .add("description", description)
      .add("category", category)
      .add("solution_type", solution_type)
      .add("box_beanshop", box_beanshop ? box_beanshop->toJson() : runtime::Json(nullptr))
      .add("default_msg", default_msg)
      .add("background_color", background_color)
      .take();
}

BeansShopTarget BeansShopTarget::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "BeansShopTarget");
  BeansShopTarget target;
  target.id = rj::text(object, "id");
  target.title = rj::text(object, "title");
  target.icon_url = rj::text(object, "icon_url");
  target.type = rj::text(object, "type");
  target.context = rj::text(object, "context");
  return target;
}

// Maps "name" to title and "avatar" to icon_url. The type is not set here and keeps its initial
// value.
BeansShopTarget BeansShopTarget::fromPickedUser(std::string_view text, bool required) {
  // Outside text: decoded with the depth bound like every other reply.
  const runtime::Json user = runtime::json::decode(text);
  BeansShopTarget target;
  // `required` decides whether a missing key is an error or an empty text: without it, {"id": "7",
  // "name": "N"} gives id "7", title "N" and an empty icon_url.
  if (required) {
    target.id = runtime::json::requiredText(user, "id");
    target.title = runtime::json::requiredText(user, "name");
    target.icon_url = runtime::json::requiredText(user, "avatar");
  } else {
    target.id = runtime::json::optionalText(user, "id").value_or("");
    target.title = runtime::json::optionalText(user, "name").value_or("");
    target.icon_url = runtime::json::optionalText(user, "avatar").value_or("");
  }
  // The context is optional even if `required` is set. The pointer refers into `user`, which must
  // outlive its use.
  if (const runtime::Json* shop = runtime::json::optionalObject(user, "gadget_beanshop")) {
    target.context = runtime::json::optionalText(*shop, "context").value_or("");
  }
  return target;
}

runtime::Json BeansShopTarget::toJson() const {
  return rj::Writer()
      .add("id", id)
      .add("title", title)
      .add("icon_url", icon_url)
      .add("type", type)
      .add("context", context)
      .take();
}

BeansShop BeansShop::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "BeansShop");
  // Held until the function returns, so that the reads of "item_list" and "default_item" below run
  // while this level is counted. A shop whose item has a box shop, whose item has another one,
  // takes three levels. Moving the guard into a smaller scope would leave the recursion unbounded.
  const beans_json::NestingGuard nesting("BeansShop");
  BeansShop shop;
  shop.id = rj::text(object, "id");
  // A missing list and an empty one both end as an empty item_list, and toJson writes a list in
  // either case, unlike optional lists, which can be written as null.
  if (auto items = rj::optionalRecordList(object, "item_list", BeansShopItem::fromJson)) {
    shop.item_list = std::move(*items);
  }
  shop.title = rj::text(object, "title");
  // Without a value the field keeps its initial one.
  if (auto name = rj::optionalText(object, "category_name")) shop.category_name = std::move(*name);
  shop.action_name = rj::text(object, "action_name");
  shop.with_msg = rj::flag(object, "with_msg");
  shop.auto_redirect = rj::flag(object, "auto_redirect");
  shop.target = rj::optionalRecord(object, "target", BeansShopTarget::fromJson);
  shop.show_target = rj::flag(object, "show_target");
  // Read as a full record of its own, not looked up in item_list, so it can differ from the listed
  // items and can carry its own box shop.
  shop.default_item = rj::optionalRecord(object, "default_item", BeansShopItem::fromJson);
  shop.show_backpack = rj::flag(object, "show_backpack");
  shop.new_item_tip = rj::flag(object, "new_item_tip");
  return shop;
}

// Recurses through the items and their box shops as deep as the record itself goes; the nesting
// guard plays no part in writing.
runtime::Json BeansShop::toJson() const {
  return rj::Writer()
      .add("id", id)
      .add("item_list", rj::recordList(item_list))
      .add("title", title)
      .add("category_name", category_name)
      .add("action_name", action_name)
      .add("with_msg", with_msg)
      .add("auto_redirect", auto_redirect)
      .add("target", rj::recordOrNull(target))
      .add("show_target", show_target)
      .add("default_item", rj::recordOrNull(default_item))
      .add("show_backpack", show_backpack)
      .add("new_item_tip", new_item_tip)
      .take();
}

// Needs no nesting guard, since none of its fields is a record.
PreEnterBeansShop PreEnterBeansShop::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "PreEnterBeansShop");
  PreEnterBeansShop shop;
  shop.id = rj::text(object, "id");
  shop.title = rj::text(object, "title");
  shop.uri = rj::text(object, "uri");
  shop.context = rj::text(object, "context");
  return shop;
}

runtime::Json PreEnterBeansShop::toJson() const {
  return rj::Writer()
      .add("id", id)
      .add("title", title)
      .add("uri", uri)
      .add("context", context)
      .take();
}

}  // namespace app
