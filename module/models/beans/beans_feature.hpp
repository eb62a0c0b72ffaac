#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "module/models/beans/beans_hint.hpp"
#include "module/models/beans/beans_shop.hpp"
#include "module/models/beans/gadget.hpp"

// What unlocking a server-side feature costs. The server sends the shop and the gadget bare or
// wrapped, the balances at the top or inside the shop, and counts as integers, reals or texts:
// those parts are read tolerantly; the plain texts are read strictly.
namespace app {

// A fallback title, icon and description of a feature.
struct BeansFeaturePresentation {
  std::string title;
  std::string icon_url;
  std::string desc;

  static BeansFeaturePresentation fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const BeansFeaturePresentation&) const = default;
};

struct BeansBuyFeatureInfo {
  std::string feature_name;
  std::string title;
  std::string desc;
  std::string banner_url;  // carried, not shown
  std::string icon_url;
  std::optional<BeansShop> shop;
  std::optional<NMBBaseGadget> gadget;
  std::optional<BeansHint> hint;
  std::optional<BeansFeaturePresentation> presentation;
  // Filled from the whole object, not from one key; not written.
  std::int64_t beansCount = 0;
  std::int64_t convertedBeansCount = 0;
  std::string gadgetActionName;  // the gadget exchange button's caption

  static BeansBuyFeatureInfo fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const BeansBuyFeatureInfo&) const = default;
};

// The tolerant parts of the reader. None of them fails on a value of an unexpected shape; the
// strict texts inside them (an "action_name", an inner display name) still do.
std::optional<BeansShop> beansFeatureShopFromJson(const runtime::Json* value);
std::optional<NMBBaseGadget> beansFeatureGadgetFromJson(const runtime::Json* value);
std::optional<BeansHint> beansFeatureHintFromJson(const runtime::Json* value);
std::optional<BeansHint> beansFeatureNestedHintFromJson(const runtime::Json& object);
std::int64_t beansFeatureBeansCountFromJson(const runtime::Json& object);
std::int64_t beansFeatureConvertedBeansCountFromJson(const runtime::Json& object);
std::string beansFeatureGadgetActionNameFromJson(const runtime::Json* value);

}  // namespace app
