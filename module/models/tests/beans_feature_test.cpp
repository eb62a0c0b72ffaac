// The feature-purchase answer: tolerant shapes of shop, gadget, hint and balances; strict texts.
#include "module/models/beans/beans_feature.hpp"

#include <gtest/gtest.h>

#include "module/models/beans/whole_number.hpp"
#include "module/models/tests/record_test_support.hpp"

namespace app {
namespace {

using testing::parse;
using testing::readError;

BeansBuyFeatureInfo readFeature(const char* text) {
  return BeansBuyFeatureInfo::fromJson(parse(text));
}

TEST(BeansBuyFeatureInfo, BalancesComeFromTheShopFirstInAnyNumericShape) {
  struct Case {
    const char* text;
    std::int64_t beans;
    std::int64_t converted;
  };
  // The shop's count wins when it reads as a number, so 12 beats the outer 30; a null, a text like
  // "x" or a shop that is no object lets the outer value through. Reals are cut towards zero, so
  // -30.9 gives -30. Texts must be whole numbers, with spaces around them allowed: " -30 " reads,
  // "3.5" gives 0. Values past the int64 range also give 0 instead of being clamped.
  const Case cases[] = {
      {R"({"beans_count": 30, "shop": {"beans_count": 12}})", 12, 0},
      {R"({"beans_count": "30"})", 30, 0},
      {R"({"beans_count": " -30 "})", -30, 0},
      {R"({"beans_count": 30.9})", 30, 0},
      {R"({"beans_count": -30.9})", -30, 0},
      {R"({"beans_count": "thirty"})", 0, 0},
      {R"({"beans_count": "3.5"})", 0, 0},
      {R"({"beans_count": true, "converted_beans_count": [5]})", 0, 0},
      {R"({"beans_count": 1e300})", 0, 0},
      {R"({"beans_count": "99999999999999999999"})", 0, 0},
      {R"({"beans_count": 18446744073709551615})", 0, 0},
      {R"({"shop": {"converted_beans_count": null}, "converted_beans_count": 5})", 0, 5},
      {R"({"shop": {"beans_count": "x"}, "beans_count": 7})", 7, 0},
      {R"({"shop": "bare text", "beans_count": 7})", 7, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto info = readFeature(c.text);
    EXPECT_EQ(info.beansCount, c.beans);
    EXPECT_EQ(info.convertedBeansCount, c.converted);
  }
}

TEST(BeansBuyFeatureInfo, WrappedAndBareGadgetsAndShops) {
  // The inner gadget's display name is empty, so the wrapper's fills it in; the action name is
  // taken from the wrapper.
  const auto wrapped =
      readFeature(R"({"gadget": {"gadget": {"id": "g", "exchange_display_name": ""},
    "exchange_display_name": "书签卡", "action_name": "兑换"}})");
  ASSERT_TRUE(wrapped.gadget.has_value());
  EXPECT_EQ(wrapped.gadget->id, "g");
  EXPECT_EQ(wrapped.gadget->exchange_display_name, "书签卡");
  EXPECT_EQ(wrapped.gadgetActionName, "兑换");

  // A display name the inner gadget already has is not overwritten by the wrapper's.
  const auto own =
      readFeature(R"({"gadget": {"gadget": {"id": "g", "exchange_display_name": "自己"},
    "exchange_display_name": "外层"}})");
  EXPECT_EQ(own.gadget->exchange_display_name, "自己");
  EXPECT_EQ(own.gadgetActionName, "");

  // Without an inner "gadget" key the object itself is read as the gadget.
  const auto bare = readFeature(R"({"gadget": {"id": "b", "name": "徽章"}})");
  EXPECT_EQ(bare.gadget->name, "徽章");
  // A gadget or shop that is not an object reads as none and does not fail the answer.
  const auto text = readFeature(R"({"gadget": "g1", "shop": 3})");
  EXPECT_FALSE(text.gadget.has_value());
  EXPECT_FALSE(text.shop.has_value());
  EXPECT_EQ(text.gadgetActionName, "");

  // The null action name of the inner shop is filled from the wrapper, whose bean count also
  // serves as the balance.
  const auto shop = readFeature(R"({"shop": {"shop": {"id": "s", "action_name": null},
    "action_name": "解锁", "beans_count": 40}})");
  ASSERT_TRUE(shop.shop.has_value());
  EXPECT_EQ(shop.shop->id, "s");
  EXPECT_EQ(shop.shop->action_name, "解锁");
  EXPECT_EQ(shop.beansCount, 40);

  // Strict texts inside the tolerant parts.
  EXPECT_NE(
      readError([] { readFeature(R"({"gadget": {"gadget": {"exchange_display_name": 1}}})"); }),
      "(read)");
  EXPECT_NE(readError([] { readFeature(R"({"gadget": {"action_name": 2}})"); }), "(read)");
  EXPECT_NE(readError([] { readFeature(R"({"shop": {"shop": {"action_name": false}}})"); }),
            "(read)");
  // The elements of the item list must be objects, even though a shop that is no object is let
  // pass.
  EXPECT_NE(readError([] { readFeature(R"({"shop": {"item_list": [1]}})"); }), "(read)");
}

TEST(BeansBuyFeatureInfo, HintsPresentationAndPlainTexts) {
  EXPECT_EQ(readFeature(R"({"shop": {"hint": {"url": "u", "text": "充值"}}})").hint,
            (BeansHint{"u", "充值"}));
  // When both hints are objects the top-level one wins.
  EXPECT_EQ(readFeature(R"({"hint": {"url": "top"}, "shop": {"hint": {"url": "shop"}}})").hint->url,
            "top");
  EXPECT_FALSE(readFeature(R"({"hint": "text"})").hint.has_value());
  EXPECT_FALSE(readFeature(R"({"hint": "text", "shop": {"hint": []}})").hint.has_value());
  // A top-level hint that is not an object gives way to the shop's.
  EXPECT_EQ(readFeature(R"({"hint": 1, "shop": {"hint": {"url": "s"}}})").hint->url, "s");

  // Null means no presentation, whereas an empty object is a present one with default fields. A
  // text fails the read here, although the same text given as a hint is just dropped.
  EXPECT_FALSE(readFeature(R"({"presentation": null})").presentation.has_value());
  EXPECT_EQ(readFeature(R"({"presentation": {}})").presentation, BeansFeaturePresentation{});
  EXPECT_EQ(readError([] { readFeature(R"({"presentation": "p"})"); }),
            R"("presentation" must be an object, not a text)");
  EXPECT_EQ(readError([] { readFeature(R"({"feature_name": 1})"); }),
            R"("feature_name" must be a text, not an integer)");
  EXPECT_EQ(readError([] { readFeature(R"({"banner_url": false})"); }),
            R"("banner_url" must be a text, not a boolean)");
}

TEST(BeansWholeNumber, ReadsSignedDecimalsOnly) {
  // One sign and surrounding spaces are accepted; fractions, exponents, hex and trailing letters
  // are not. The limits are exact: 9223372036854775808 is one past the largest int64 and gives
  // none, but with a minus sign it is the smallest int64 and must read, so parsing the digits as a
  // positive int64 and negating afterwards would not do.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"16", 16},
      {"+2", 2},
      {"-7", -7},
      {" 3 ", 3},
      {"", {}},
      {" ", {}},
      {"1.0", {}},
      {"0x10", {}},
      {"1e3", {}},
      {"+-1", {}},
      {"--1", {}},
      {"12a", {}},
      {"+", {}},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", {}},
      {"-9223372036854775808", INT64_MIN},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(beans_json::wholeNumber(text), value) << text;
}

}  // namespace
}  // namespace app
