/*
 * Converts an entry's rating between JSON and its struct; both numbers are required, so an object
 * lacking either one fails instead of giving a half-filled rating.
 */
#include "NMBSelkaWidgetExtension/hot_rank/subject_rating.hpp"

#include "platform/runtime/json_reads.hpp"

namespace selka {

SubjectRating SubjectRating::fromJson(const runtime::Json& json) {
  namespace rj = runtime::json;
  rj::asObject(json, "\"rating\"");
  SubjectRating rating;
  rating.value = rj::requiredReal(json, "value");
  rating.starCount = rj::requiredReal(json, "star_count");
  return rating;
}

runtime::Json SubjectRating::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["value"] = value;
  out["star_count"] = starCount;
  return out;
}

}  // namespace selka
