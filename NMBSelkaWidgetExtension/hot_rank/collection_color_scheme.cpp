/*
 * Carries a list's dark flag and its two background colours from JSON and back under the same
 * three keys. The colours stay plain texts on this path, so one that is no valid colour passes
 * through here and gets its fallback in CollectionPalette::of.
 */
#include "NMBSelkaWidgetExtension/hot_rank/collection_color_scheme.hpp"

#include "platform/runtime/json_reads.hpp"

namespace selka {

CollectionColorScheme CollectionColorScheme::fromJson(const runtime::Json& json) {
  namespace rj = runtime::json;
  rj::asObject(json, "\"background_color_scheme\"");
  CollectionColorScheme scheme;
  scheme.isDark = rj::requiredBool(json, "is_dark");
  scheme.primaryColorDarkStr = rj::requiredText(json, "primary_color_dark");
  scheme.primaryColorLightStr = rj::requiredText(json, "primary_color_light");
  return scheme;
}

runtime::Json CollectionColorScheme::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["is_dark"] = isDark;
  out["primary_color_dark"] = primaryColorDarkStr;
  out["primary_color_light"] = primaryColorLightStr;
  return out;
}

}  // namespace selka
