/*
 * Builds the record of a feature's cost from replies whose shape varies.
 * BeansBuyFeatureInfo::fromJson reads the plain keys directly and leaves shop, gadget, hint and
 * balances to the beansFeature functions, which turn an unexpected shape into none, zero or empty
 * text. Those rest on the local helpers: featureUnwrapped removes a wrapper object, featureBalance
 * picks between two places, featureInt accepts several number forms. No state is shared, so the
 * readers can also be called on their own.
 */
#include "module/models/beans/beans_feature.hpp"

#include <cmath>

#include "module/models/beans/whole_number.hpp"
#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;
namespace json = runtime::json;

namespace {

// The pointer refers into `object` and lives only as long as it does. Anything but an object gives
// null, so callers may pass a value they have not checked.
const runtime::Json* featureMember(const runtime::Json& object, std::string_view key) {
  return object.is_object() ? json::field(object, key) : nullptr;
}

// An integer as itself, another number truncated toward zero, a text read as a whole number;
// nothing for every other value and for a number outside 64 bits.
std::optional<std::int64_t> featureInt(const runtime::Json* value) {
  if (value == nullptr) return std::nullopt;
  if (value->is_number_integer()) {
    // Unsigned values also count as integers, so they are handled first: 9223372036854775808 read
    // as a signed 64-bit number would turn negative, here it gives nothing.
    if (value->is_number_unsigned()) {
      const auto unsignedValue = value->get<std::uint64_t>();
      if (unsignedValue > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
      return static_cast<std::int64_t>(unsignedValue);
    }
    return value->get<std::int64_t>();
  }
  if (value->is_number_float()) {
    // 12.9 becomes 12 and -12.9 becomes -12. The range test must precede the cast, which is
    // undefined for a double that does not fit. The lower bound, -2^63, is itself a valid result,
    // hence < there and >= at the top.
    const double truncated = std::trunc(value->get<double>());
    // 2^63 is the first double past the range.
    if (!std::isfinite(truncated) || truncated < -9223372036854775808.0 ||
        truncated >= 9223372036854775808.0) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(truncated);
  }
  if (value->is_string()) return beans_json::wholeNumber(value->get_ref<const std::string&>());
  return std::nullopt;
}

// The shop's value wins, and the top level is used only if the shop has no readable one. A zero
// counts as readable: 0 in the shop and 50 at the top give 0, while null in the shop and 50 at the
// top give 50. Only the shop's direct members are searched, not a shop wrapped inside it.
std::int64_t featureBalance(const runtime::Json& object, std::string_view key) {
  std::optional<std::int64_t> value;
  if (const auto* shop = featureMember(object, "shop"); shop != nullptr && shop->is_object()) {
    value = featureInt(json::field(*shop, key));
  }
  if (!value) value = featureInt(featureMember(object, key));
  return value.value_or(0);
}

// The record's object out of a bare or wrapped value: {"<wrapper>": {...}, "<nameKey>": ...}.
// An empty inner name takes the outer one.
std::optional<runtime::Json> featureUnwrapped(const runtime::Json* value, std::string_view wrapper,
                                              std::string_view nameKey) {
  if (value == nullptr || !value->is_object()) return std::nullopt;
  const auto* inner = json::field(*value, wrapper);
  // Without an inner object the value is already the bare record and is returned as it is.
  if (inner == nullptr || !inner->is_object()) return *value;
  // A copy, because the name may be written into it and the input is const.
  runtime::Json object = *inner;
  const auto innerName = rj::within(wrapper, [&] { return json::optionalText(object, nameKey); });
  const auto* outerName = json::field(*value, nameKey);
  // {"shop": {"id": "7", "action_name": ""}, "action_name": "Buy"} gives {"id": "7",
  // "action_name": "Buy"}. A filled inner name is kept, and an outer name that is not a text is
  // ignored.
  if ((!innerName || innerName->empty()) && outerName != nullptr && outerName->is_string()) {
    object[std::string(nameKey)] = *outerName;
  }
  return object;
}

}  // namespace

BeansFeaturePresentation BeansFeaturePresentation::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "BeansFeaturePresentation");
  BeansFeaturePresentation presentation;
  presentation.title = rj::text(object, "title");
  presentation.icon_url = rj::text(object, "icon_url");
  presentation.desc = rj::text(object, "desc");
  return presentation;
}

runtime::Json BeansFeaturePresentation::toJson() const {
  return rj::Writer().add("title", title).add("icon_url", icon_url).add("desc", desc).take();
}

// The caption "action_name" is the part that may sit on the wrapper instead of the shop. Only a
// value that is no object gives none; a failure inside BeansShop::fromJson reaches the caller.
std::optional<BeansShop> beansFeatureShopFromJson(const runtime::Json* value) {
  auto object = rj::within("shop", [&] { return featureUnwrapped(value, "shop", "action_name"); });
  if (!object) return std::nullopt;
  return rj::within("shop", [&] { return BeansShop::fromJson(*object); });
}

std::optional<NMBBaseGadget> beansFeatureGadgetFromJson(const runtime::Json* value) {
  auto object = rj::within(
      "gadget", [&] { return featureUnwrapped(value, "gadget", "exchange_display_name"); });
  if (!object) return std::nullopt;
  return rj::within("gadget", [&] { return NMBBaseGadget::fromJson(*object); });
}

std::optional<BeansHint> beansFeatureHintFromJson(const runtime::Json* value) {
  if (value == nullptr || !value->is_object()) return std::nullopt;
  return rj::within("hint", [&] { return BeansHint::fromJson(*value); });
}

// The top-level hint is preferred, and the shop's is consulted only if the top one is missing or
// not an object. Once an object is found there, a failure to read it does not lead on to the shop.
std::optional<BeansHint> beansFeatureNestedHintFromJson(const runtime::Json& object) {
  if (const auto* hint = featureMember(object, "hint"); hint != nullptr && hint->is_object()) {
    return beansFeatureHintFromJson(hint);
  }
  if (const auto* shop = featureMember(object, "shop"); shop != nullptr && shop->is_object()) {
    return rj::within("shop", [&] { return beansFeatureHintFromJson(json::field(*shop, "hint")); });
  }
  return std::nullopt;
}

std::int64_t beansFeatureBeansCountFromJson(const runtime::Json& object) {
  return featureBalance(object, "beans_count");
}

std::int64_t beansFeatureConvertedBeansCountFromJson(const runtime::Json& object) {
  return featureBalance(object, "converted_beans_count");
}

// Reads the value as sent, without unwrapping: for a wrapped gadget this is the wrapper's own
// "action_name", not the inner one.
std::string beansFeatureGadgetActionNameFromJson(const runtime::Json* value) {
  if (value == nullptr || !value->is_object()) return {};
  return rj::within("gadget", [&] { return rj::text(*value, "action_name"); });
}

BeansBuyFeatureInfo BeansBuyFeatureInfo::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "BeansBuyFeatureInfo");
  BeansBuyFeatureInfo info;
  info.feature_name = rj::text(object, "feature_name");
  info.title = rj::text(object, "title");
  info.desc = rj::text(object, "desc");
  info.banner_url = rj::text(object, "banner_url");
  info.icon_url = rj::text(object, "icon_url");
  info.shop = beansFeatureShopFromJson(json::field(object, "shop"));
  info.gadget = beansFeatureGadgetFromJson(json::field(object, "gadget"));
  info.presentation =
      rj::optionalRecord(object, "presentation", BeansFeaturePresentation::fromJson);
  // The balances and the hint take the whole object because each may be at the top or inside
  // "shop".
  info.beansCount = beansFeatureBeansCountFromJson(object);
  info.convertedBeansCount = beansFeatureConvertedBeansCountFromJson(object);
  info.gadgetActionName = beansFeatureGadgetActionNameFromJson(json::field(object, "gadget"));
  info.hint = beansFeatureNestedHintFromJson(object);
  return info;
}

// Shop and gadget are written bare even if they came wrapped, and a hint found in the shop is
// written at the top, where reading prefers it. Reading the result back gives both balances as 0,
// since neither the top level nor the written shop carries them.
runtime::Json BeansBuyFeatureInfo::toJson() const {
  return rj::Writer()
      .add("feature_name", feature_name)
      .add("title", title)
      .add("desc", desc)
      .add("banner_url", banner_url)
      .add("icon_url", icon_url)
      .add("shop", rj::recordOrNull(shop))
      .add("gadget", rj::recordOrNull(gadget))
      .add("hint", rj::recordOrNull(hint))
      .add("presentation", rj::recordOrNull(presentation))
      .take();
}

}  // namespace app
