/*
 * Converts a list's header between JSON and its value, leaving the colours to
 * CollectionColorScheme and the link check to hot_rank_json. The link is written as its absolute
 * text, the form requiredURL reads.
 */
#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_collection.hpp"

#include "NMBSelkaWidgetExtension/hot_rank/hot_rank_json.hpp"
#include "platform/runtime/json_reads.hpp"

namespace selka {

NMBSubjectCollection NMBSubjectCollection::fromJson(const runtime::Json& json) {
  namespace rj = runtime::json;
  rj::asObject(json, "\"subject_collection\"");
  // The fields are read in this order, so when several are bad the first of them decides which
  // exception the caller sees.
  auto title = rj::requiredText(json, "title");
  auto scheme =
      CollectionColorScheme::fromJson(rj::requiredObject(json, "background_color_scheme"));
  auto uri = hot_rank_json::requiredURL(json, "uri");
  return NMBSubjectCollection{
      .title = std::move(title), .colorScheme = std::move(scheme), .uri = std::move(uri)};
}

runtime::Json NMBSubjectCollection::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["title"] = title;
  out["background_color_scheme"] = colorScheme.toJson();
  out["uri"] = uri.absoluteString();
  return out;
}

}  // namespace selka
