// The beans records: defaults, nulls, unknown keys, wrong kinds and full round trips of every
// reader and writer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "module/models/beans/beans_feature.hpp"
#include "module/models/beans/beans_gadget_records.hpp"
#include "module/models/beans/beans_hint.hpp"
#include "module/models/beans/beans_nesting.hpp"
#include "module/models/beans/beans_shop.hpp"
#include "module/models/beans/beans_transactions.hpp"
#include "module/models/beans/beans_user.hpp"
#include "module/models/beans/gadget.hpp"
#include "module/models/tests/record_test_support.hpp"

namespace app {
namespace {

using testing::canonical;
using testing::Json;
using testing::parse;
using testing::readError;
using testing::writtenText;
using BeansReadWrite = std::function<std::string(const Json&)>;

// Hides the record type behind one function signature, so that records of different types can sit
// in one table. An exception from fromJson passes straight through to the caller, which lets the
// same function serve the tests that expect a failure.
template <class R>
BeansReadWrite beansVia() {
  return [](const Json& json) { return runtime::json::encode(R::fromJson(json).toJson()); };
}

// One row per record type. The written text is compared character by character, so key order,
// spacing and each default count; a field added to a record has to be added to its row too.
struct BeansKind {
  const char* name;
  BeansReadWrite readWrite;
  const char* written;  // what an empty object reads as, written back
};

// Not every default is empty or zero. A shop's "category_name" starts as "礼品店", and lists differ
// by record: "item_list" and the backpack's "items" are written as [], while "exchange_cost",
// "transactions" and the history's "items" are written as null.
const BeansKind kBeansKinds[] = {
    {"BeansShopItem", beansVia<BeansShopItem>(),
     R"({"id":"","name":"","icon_url":"","price":0,"description":"","category":0,)"
     R"("solution_type":0,"box_beanshop":null,"default_msg":"","background_color":""})"},
    {"BeansShopTarget", beansVia<BeansShopTarget>(),
     R"({"id":"","title":"","icon_url":"","type":"","context":""})"},
    {"BeansShop", beansVia<BeansShop>(),
     R"({"id":"","item_list":[],"title":"","category_name":"礼品店","action_name":"",)"
     R"("with_msg":false,"auto_redirect":false,"target":null,"show_target":false,)"
     R"("default_item":null,"show_backpack":false,"new_item_tip":false})"},
    {"PreEnterBeansShop", beansVia<PreEnterBeansShop>(),
     R"({"id":"","title":"","uri":"","context":""})"},
    {"NMBBackpack", beansVia<NMBBackpack>(),
     R"({"items":[],"action_name":"","title":"","beans_count":0,"start":0,"count":0,"total":0,)"
     R"("gadgets_total":0,"gadget_value":0,"with_msg":false,"target":null,"recycle_url":"",)"
     R"("tips_url":""})"},
    {"NMBGadget", beansVia<NMBGadget>(),
     R"({"gadget":null,"amount":0,"wanted":0,"expire_time":"","can_send":false,"info":""})"},
    {"NMBBaseGadget", beansVia<NMBBaseGadget>(),
     R"({"id":"","name":"","exchange_display_name":"","description":"","picture_url":"",)"
     R"("background_color":"","shop_item":null,"create_time":"","update_time":"",)"
     R"("default_msg":"","exchange_cost":null,"redeem_target":null,"box_beanshop":null,)"
     R"("is_special_recycling":false,"recycle_price":0})"},
    {"NMBGadgetRedeemTarget", beansVia<NMBGadgetRedeemTarget>(),
     R"({"title":"","url":"","feature":""})"},
    {"NMBExchangeGadgetInfo", beansVia<NMBExchangeGadgetInfo>(),
     R"({"gadget":null,"action_name":"","title":"","beans_count":0})"},
    {"BeansUser", beansVia<BeansUser>(),
     R"({"browsing_time":null,"id":"","name":"","avatar":null,"intro":null,"uri":null,)"
     R"("followers_count":0,"following_count":0,"display_followers_count":null,"loc":null,)"
     R"("avatar_side_icon_type":0,"reg_year":0,"gadget_beanshop":null})"},
    {"BeansHint", beansVia<BeansHint>(), R"({"url":"","text":null})"},
    {"BeansTransactions", beansVia<BeansTransactions>(),
     R"({"beans_count":0,"converted_beans_count":0,"count":0,"start":0,"total":0,)"
     R"("transactions":null,"type":0})"},
    {"BeansTransaction", beansVia<BeansTransaction>(),
     R"({"id":"","create_time":null,"uri":null,"text":null,"type":0,"amount":0,)"
     R"("description":null})"},
    {"BeansGadgetRecords", beansVia<BeansGadgetRecords>(),
     R"({"start":0,"total":0,"items":null,"count":0})"},
    {"Record", beansVia<Record>(),
     R"({"amount":0,"object":null,"type_name":"","source_title":"","id":"","create_time":"",)"
     R"("title":"","gadget":null,"uri":""})"},
    {"BeansFeaturePresentation", beansVia<BeansFeaturePresentation>(),
     R"({"title":"","icon_url":"","desc":""})"},
    {"BeansBuyFeatureInfo", beansVia<BeansBuyFeatureInfo>(),
     R"({"feature_name":"","title":"","desc":"","banner_url":"","icon_url":"","shop":null,)"
     R"("gadget":null,"hint":null,"presentation":null})"},
};

TEST(BeansRecords, MissingNullAndUnknownKeysReadAsTheDefaults) {
  for (const auto& kind : kBeansKinds) {
    // Names the record type in a failure message, since the loop runs the same checks for all
    // rows.
    SCOPED_TRACE(kind.name);
    // With no keys at all, what comes out is purely the defaults.
    EXPECT_EQ(kind.readWrite(parse("{}")), kind.written);
    // Every key given as null, plus keys no reader knows.
    Json nulls = parse(kind.written);
    // The keys to set to null are those of the expected text, and assigning through the reference
    // changes the object in place. A null must lead to the same result as a missing key.
    for (auto& [key, value] : nulls.items()) value = nullptr;
    // An unknown key is neither an error nor carried over into the written text, even with a
    // nested value or with a name close to a known one, like "price_text" next to "price".
    nulls["zz_unknown"] = parse(R"([1, {"a": 2}])");
    nulls["price_text"] = "12";
    EXPECT_EQ(kind.readWrite(nulls), kind.written);
    // Not an object at all.
    EXPECT_NE(readError([&] { kind.readWrite(parse("[]")); }), "(read)");
    // readError gives "(read)" when nothing was thrown, so a difference from it means that the
    // read failed.
    EXPECT_NE(readError([&] { kind.readWrite(parse(R"("text")")); }), "(read)");
  }
}

// Where a missing or null value falls back to a default, a present value of another kind must not:
// it throws, and no half-filled record comes back.
TEST(BeansRecords, AValueOfTheWrongKindFailsTheWholeRead) {
  struct Case {
    const char* name;
    BeansReadWrite readWrite;
    const char* text;
    const char* error;
  };
  // Nothing is converted on the way in: "12" and 12.0 are no integers, 1 is no flag, 123 is no id
  // text, and 9223372036854775808 is refused for being one past int64. For nested values the
  // message starts with the path, as in "item_list[1]", counted from zero: there the empty object
  // at index 0 is read and the text at index 1 fails. The two deeper cases,
  // "exchange_cost[0].gadget" and "gadget.shop_item", check that the segments are joined from the
  // outside in.
  const Case cases[] = {
      {"price as text", beansVia<BeansShopItem>(), R"({"price": "12"})",
       R"("price" must be an integer, not a text)"},
      {"price as real", beansVia<BeansShopItem>(), R"({"price": 12.0})",
       R"("price" must be an integer, not a real number)"},
      {"price above int64", beansVia<BeansShopItem>(), R"({"price": 9223372036854775808})",
       R"("price" must be an integer no greater than 9223372036854775807)"},
      {"id as number", beansVia<BeansShopItem>(), R"({"id": 123})",
       R"("id" must be a text, not an integer)"},
      {"flag as number", beansVia<BeansShop>(), R"({"with_msg": 1})",
       R"("with_msg" must be true or false, not an integer)"},
      {"category name as number", beansVia<BeansShop>(), R"({"category_name": 0})",
       R"("category_name" must be a text, not an integer)"},
      {"item list as object", beansVia<BeansShop>(), R"({"item_list": {}})",
       R"("item_list" must be a list, not an object)"},
      {"item list element", beansVia<BeansShop>(), R"({"item_list": [{}, "x"]})",
       R"(item_list[1]: element must be an object, not a text)"},
      {"nested item field", beansVia<BeansShop>(), R"({"item_list": [{"price": "1"}]})",
       R"(item_list[0]: "price" must be an integer, not a text)"},
      {"target as list", beansVia<BeansShop>(), R"({"target": []})",
       R"("target" must be an object, not a list)"},
      {"box shop field", beansVia<BeansShopItem>(), R"({"box_beanshop": {"title": false}})",
       R"(box_beanshop: "title" must be a text, not a boolean)"},
      {"context as number", beansVia<BeansShopTarget>(), R"({"context": 1})",
       R"("context" must be a text, not an integer)"},
      {"uri as list", beansVia<PreEnterBeansShop>(), R"({"uri": []})",
       R"("uri" must be a text, not a list)"},
      {"amount as digit text", beansVia<NMBGadget>(), R"({"amount": "1"})",
       R"("amount" must be an integer, not a text)"},
      {"expire time as number", beansVia<NMBGadget>(), R"({"expire_time": 1700000000})",
       R"("expire_time" must be a text, not an integer)"},
      {"backpack items element", beansVia<NMBBackpack>(), R"({"items": [{"amount": 1}, 3]})",
       R"(items[1]: element must be an object, not an integer)"},
      {"exchange cost deep", beansVia<NMBBaseGadget>(),
       R"({"exchange_cost": [{"gadget": {"recycle_price": 1.5}}]})",
       R"(exchange_cost[0].gadget: "recycle_price" must be an integer, not a real number)"},
      {"redeem target", beansVia<NMBGadgetRedeemTarget>(), R"({"feature": true})",
       R"("feature" must be a text, not a boolean)"},
      {"exchange info balance", beansVia<NMBExchangeGadgetInfo>(), R"({"beans_count": "3"})",
       R"("beans_count" must be an integer, not a text)"},
      {"user reg year", beansVia<BeansUser>(), R"({"reg_year": 5.0})",
       R"("reg_year" must be an integer, not a real number)"},
      {"user shop link", beansVia<BeansUser>(), R"({"gadget_beanshop": {"uri": 1}})",
       R"(gadget_beanshop: "uri" must be a text, not an integer)"},
      {"user name", beansVia<BeansUser>(), R"({"name": 1})",
       R"("name" must be a text, not an integer)"},
      {"hint text", beansVia<BeansHint>(), R"({"text": 1})",
       R"("text" must be a text, not an integer)"},
      {"ledger element", beansVia<BeansTransactions>(), R"({"transactions": [{}, "x"]})",
       R"(transactions[1]: element must be an object, not a text)"},
      {"ledger type", beansVia<BeansTransactions>(), R"({"type": "1"})",
       R"("type" must be an integer, not a text)"},
      {"ledger entry amount", beansVia<BeansTransaction>(), R"({"amount": 5.5})",
       R"("amount" must be an integer, not a real number)"},
      {"history items", beansVia<BeansGadgetRecords>(), R"({"items": {"0": {}}})",
       R"("items" must be a list, not an object)"},
      {"history object", beansVia<Record>(), R"({"object": "u1"})",
       R"("object" must be an object, not a text)"},
      {"history gadget", beansVia<Record>(), R"({"gadget": {"shop_item": {"price": "9"}}})",
       R"(gadget.shop_item: "price" must be an integer, not a text)"},
      {"presentation text", beansVia<BeansFeaturePresentation>(), R"({"desc": []})",
       R"("desc" must be a text, not a list)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A read that wrongly succeeds gives "(read)" and so fails this comparison as well.
    EXPECT_EQ(readError([&] { c.readWrite(parse(c.text)); }), c.error);
  }
}

// Each text below names all fields of its record in the order of the table above, so a field that
// is dropped, renamed or moved on writing shows up as a difference.
TEST(BeansRecords, FullRecordsRoundTripInDeclarationOrder) {
  // The price is the largest int64, which a detour through double would round up to
  // 9223372036854775808. The nested shop has an empty category name that may not turn into the
  // default, and its default item closes the chain with a null box shop.
  const std::string item = canonical(R"({
    "id": "9007199254740993", "name": "小熊", "icon_url": "https://img.nimbo.test/bear.png",
    "price": 9223372036854775807, "description": "抱抱", "category": -3, "solution_type": 2,
    "box_beanshop": {"id": "box", "item_list": [], "title": "礼物盒", "category_name": "",
      "action_name": "选择", "with_msg": false, "auto_redirect": false, "target": null,
      "show_target": false, "default_item": {"id": "b1", "name": "盒子", "icon_url": "",
        "price": 5, "description": "", "category": 0, "solution_type": 0, "box_beanshop": null,
        "default_msg": "", "background_color": ""},
      "show_backpack": false, "new_item_tip": true},
    "default_msg": "生日快乐", "background_color": "FF93B0C9"})");
  EXPECT_EQ(writtenText<BeansShopItem>(item), item);

  // The five flags have the opposite values of those in the box shop above, so between them the
  // two texts show each flag as both true and false.
  const std::string shop = canonical(R"({
    "id": "12", "item_list": [{"id": "1", "name": "花", "icon_url": "u", "price": 0,
      "description": "", "category": 0, "solution_type": 0, "box_beanshop": null,
      "default_msg": "", "background_color": ""}],
    "title": "送礼物", "category_name": "礼品店", "action_name": "赠送", "with_msg": true,
    "auto_redirect": true,
    "target": {"id": "u2", "title": "小红", "icon_url": "a", "type": "user", "context": "ctx"},
    "show_target": true, "default_item": null, "show_backpack": true, "new_item_tip": false})");
  EXPECT_EQ(writtenText<BeansShop>(shop), shop);

  // The gadget goes through its own recursion: its exchange cost lists another gadget entry, whose
  // inner gadget is null. The spaces around the text in "info" must survive, so reading may not
  // trim.
  const std::string gadget = canonical(R"({
    "gadget": {"id": "g1", "name": "书签", "exchange_display_name": "书签卡",
      "description": "d", "picture_url": "p", "background_color": "93b0c9",
      "shop_item": {"id": "i", "name": "", "icon_url": "", "price": 20, "description": "",
        "category": 0, "solution_type": 0, "box_beanshop": null, "default_msg": "",
        "background_color": ""},
      "create_time": "2026-12-01 10:00:00", "update_time": "", "default_msg": "送你",
      "exchange_cost": [{"gadget": null, "amount": 2, "wanted": 3, "expire_time": "",
        "can_send": false, "info": ""}],
      "redeem_target": {"title": "去使用", "url": "tavlin://x", "feature": "subject_widget"},
      "box_beanshop": null, "is_special_recycling": true, "recycle_price": 7},
    "amount": 4, "wanted": 0, "expire_time": "2026-12-16 00:00:00", "can_send": true,
    "info": " 新 "})");
  EXPECT_EQ(writtenText<NMBGadget>(gadget), gadget);

  // The target has nothing but empty texts and must still come back as an object, not as null.
  const std::string backpack = canonical(R"({"items": [], "action_name": "送出",
    "title": "我的背包", "beans_count": 120, "start": 20, "count": 20, "total": 45,
    "gadgets_total": 9, "gadget_value": 300, "with_msg": true,
    "target": {"id": "", "title": "", "icon_url": "", "type": "", "context": ""},
    "recycle_url": "r", "tips_url": "t"})");
  EXPECT_EQ(writtenText<NMBBackpack>(backpack), backpack);

  // The avatar is an empty text while the intro is null; the two have to stay apart through
  // reading and writing.
  const std::string user = canonical(R"({"browsing_time": null, "id": "u9", "name": "阿树",
    "avatar": "", "intro": null, "uri": "tavlin://user/u9", "followers_count": 1,
    "following_count": 2, "display_followers_count": null, "loc": null,
    "avatar_side_icon_type": 3, "reg_year": 5,
    "gadget_beanshop": {"id": "7", "title": "礼品店", "uri": "tavlin.internal://x/beanshop/7",
      "context": "c"}})");
  EXPECT_EQ(writtenText<BeansUser>(user), user);
  // The text has no "type" key, so the answer comes from the record type and not from the data.
  EXPECT_EQ(BeansUser::fromJson(parse(user)).getType(), "user");

  // The single entry has a null "uri" next to an empty "description", so its optional texts are
  // seen both as none and as present but empty.
  const std::string ledger = canonical(R"({"beans_count": 1, "converted_beans_count": 2,
    "count": 1, "start": 0, "total": 1, "transactions": [{"id": "t", "create_time": "2026",
      "uri": null, "text": "购买", "type": 2, "amount": 5, "description": ""}], "type": 2})");
  EXPECT_EQ(writtenText<BeansTransactions>(ledger), ledger);

  // Here "count" follows the list, the place the writer gives it, because the comparison includes
  // key order.
  const std::string history = canonical(R"({"start": 0, "total": 1, "items": [{"amount": 1,
    "object": {"id": "u", "title": "小红", "icon_url": "", "type": "", "context": ""},
    "type_name": "赠送", "source_title": "礼品店", "id": "r1", "create_time": "2026",
    "title": "书签", "gadget": null, "uri": ""}], "count": 1})");
  EXPECT_EQ(writtenText<BeansGadgetRecords>(history), history);

  // A negative balance is passed on as it is, without being raised to zero.
  const std::string info = canonical(R"({"gadget": null, "action_name": "兑换",
    "title": "兑换", "beans_count": -1})");
  EXPECT_EQ(writtenText<NMBExchangeGadgetInfo>(info), info);
  // The expected text is spelled out here because the input has spaces and the writer's output has
  // none.
  EXPECT_EQ(writtenText<BeansHint>(R"({"url": "", "text": ""})"), R"({"url":"","text":""})");
}

TEST(BeansRecords, EmptyTextsStayTextsAndListsKeepTheirDefaults) {
  // An empty category name is not the default.
  EXPECT_EQ(BeansShop::fromJson(parse(R"({"category_name": ""})")).category_name, "");
  // Null counts as missing, which brings the default back.
  EXPECT_EQ(BeansShop::fromJson(parse(R"({"category_name": null})")).category_name, "礼品店");
  // "exchange_cost" stays none, "items" becomes an empty list.
  EXPECT_FALSE(NMBBaseGadget::fromJson(parse("{}")).exchange_cost.has_value());
  // The optional is tested for presence only: an empty list is a value, unlike the missing key one
  // line earlier.
  EXPECT_TRUE(NMBBaseGadget::fromJson(parse(R"({"exchange_cost": []})")).exchange_cost);
  EXPECT_TRUE(NMBBackpack::fromJson(parse(R"({"items": null})")).items.empty());
  // A null number falls back to 0, although a text in the same place would fail the read.
  EXPECT_EQ(NMBGadget::fromJson(parse(R"({"amount": null})")).amount, 0);
  const auto user = BeansUser::fromJson(parse(R"({"id": "u", "reg_year": 5})"));
  // Within one record the missing forms differ: the name becomes an empty text, while the avatar
  // and the shop link stay none.
  EXPECT_EQ(user.name, "");
  EXPECT_FALSE(user.avatar.has_value());
  EXPECT_EQ(user.reg_year, 5);
  EXPECT_FALSE(user.gadget_beanshop.has_value());
  // Nested records are the records' own writers' objects.
  const auto item = BeansShopItem::fromJson(parse(R"({"box_beanshop": {"id": "b"}})"));
  // The input gave the box shop nothing but an id, so both the empty list written here and the
  // category name below come from the shop's own defaults, applied at the nested level too.
  EXPECT_EQ(runtime::json::encode(item.toJson()["box_beanshop"]["item_list"]), "[]");
  EXPECT_EQ(item.box_beanshop->category_name, "礼品店");
}

TEST(BeansRecords, NestingWithoutEndFailsInsteadOfExhaustingTheStack) {
  // Gift-box shops inside gift-box shops: allowed up to the limit, refused past it.
  const auto nested = [](int shops) {
    std::string text;
    // Each turn opens two objects, an enclosing shop and its default item, and the matching loop
    // closes both. For 2 the text is {"default_item": {"box_beanshop": {"default_item":
    // {"box_beanshop": {}}}}}, which is three shops, one more than the number passed in.
    for (int i = 0; i < shops; ++i) text += R"({"default_item": {"box_beanshop": )";
    text += "{}";
    for (int i = 0; i < shops; ++i) text += "}}";
    return text;
  };
  // The exact edge: with a limit of 32, as in the message below, 31 turns give 32 shops and must
  // be read, while the next call's 32 turns give 33 and must be refused.
  EXPECT_EQ(
      readError([&] { BeansShop::fromJson(parse(nested(beans_json::kMaxRecordNesting - 1))); }),
      "(read)");
  const std::string error =
      readError([&] { BeansShop::fromJson(parse(nested(beans_json::kMaxRecordNesting))); });
  // Only part of the message is searched for, since a long path of keys may stand in front of it.
  // The whole text is printed on failure.
  EXPECT_NE(error.find("beans records nested deeper than 32 levels"), std::string::npos) << error;
  // The guard unwinds: a later shallow read is not refused.
  EXPECT_EQ(readError([&] { BeansShop::fromJson(parse(nested(2))); }), "(read)");

  // The other cycle runs from a gadget through its exchange cost list to the gadget of an entry.
  // Each turn opens an object, a list and an object, hence the closing "}]}", and 40 turns are
  // well past the limit of 32. It is tested separately because it passes through other readers
  // than the shops do.
  std::string gadgets;
  for (int i = 0; i < 40; ++i) gadgets += R"({"exchange_cost": [{"gadget": )";
  gadgets += "{}";
  for (int i = 0; i < 40; ++i) gadgets += "}]}";
  EXPECT_NE(readError([&] { NMBBaseGadget::fromJson(parse(gadgets)); }), "(read)");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The user picker's answer is outside text: both readers decode it with the depth bound, so bad
// or too deep text is a format error (never a parser's own exception), and the lenient reader
// of the gift sender reads missing texts as empty where the confirmation's strict one fails.
TEST(BeansRecords, PickedUsersReadWithTheDepthBound) {
  // The target is put together from differently named keys: the title from "name", the icon from
  // "avatar" and the context from inside "gadget_beanshop". The type has no source here and stays
  // empty.
  const std::string user =
      R"({"id": "7", "name": "阿树", "avatar": "a.png", "gadget_beanshop": {"context": "c"}})";
  // With all texts present, the strict and the lenient reader must agree, so the same checks run
  // for both.
  for (const bool required : {false, true}) {
    SCOPED_TRACE(required);
    EXPECT_EQ(BeansShopTarget::fromPickedUser(user, required),
              (BeansShopTarget{
                  .id = "7", .title = "阿树", .icon_url = "a.png", .type = "", .context = "c"}));
    // The brackets are balanced, so this is well-formed JSON and only its depth of 600 lists can
    // make decoding refuse it. The other two bad texts are malformed: one ends in the middle of an
    // object, the other has extra characters after a complete one.
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    for (const std::string& bad : {deep, std::string("{\"id\": "), std::string("{} x")}) {
      EXPECT_THROW(BeansShopTarget::fromPickedUser(bad, required), runtime::FormatException);
    }
  }
  // The same text without a name separates the two modes: the lenient one gives an empty title,
  // the strict one throws. As the JSON itself is well-formed, the exception is the TypeError of a
  // field read and not a format error.
  EXPECT_EQ(BeansShopTarget::fromPickedUser(R"({"id": "7"})", false).title, "");
  EXPECT_THROW(BeansShopTarget::fromPickedUser(R"({"id": "7"})", true), runtime::TypeError);
}

}  // namespace
}  // namespace app
