/*
 * Converts an episode's colour scheme to and from JSON. Both directions use the same three keys,
 * so what toJson writes fromJson can read back. The colour strings are not parsed here, so text
 * that is no colour passes through.
 */
#include "NMBSelkaWidgetExtension/podcast/collection_color_scheme.hpp"

#include "platform/runtime/json_reads.hpp"

namespace selka::podcast {

CollectionColorScheme CollectionColorScheme::fromJson(const runtime::Json& value) {
  namespace json = runtime::json;
  json::asObject(value, "\"colorScheme\"");
  return {.isDark = json::requiredBool(value, "is_dark"),
          .primaryColorDarkStr = json::requiredText(value, "primary_color_dark"),
          .primaryColorLightStr = json::requiredText(value, "primary_color_light")};
}

runtime::Json CollectionColorScheme::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["is_dark"] = isDark;
  out["primary_color_dark"] = primaryColorDarkStr;
  out["primary_color_light"] = primaryColorLightStr;
  return out;
}

}  // namespace selka::podcast
