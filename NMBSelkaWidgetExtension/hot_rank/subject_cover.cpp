/*
 * Converts an entry's cover between JSON and its struct; an absent shape stays absent both ways.
 */
#include "NMBSelkaWidgetExtension/hot_rank/subject_cover.hpp"

#include "NMBSelkaWidgetExtension/hot_rank/hot_rank_json.hpp"
#include "platform/runtime/json_reads.hpp"

namespace selka {

SubjectCover SubjectCover::fromJson(const runtime::Json& json) {
  runtime::json::asObject(json, "\"cover\"");
  // Read before the shape, so when both fields are bad the url is reported.
  auto url = hot_rank_json::requiredURL(json, "url");
  return SubjectCover{.url = std::move(url), .shape = runtime::json::optionalText(json, "shape")};
}

runtime::Json SubjectCover::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["url"] = url.absoluteString();
  if (shape) out["shape"] = *shape;
  return out;
}

}  // namespace selka
