/*
 * Converts a rating between JSON and a plain struct, reading and writing the same two keys, count
 * as an integer and value as a real.
 */
#include "module/models/nmb_rating.hpp"

#include "module/models/record_json.hpp"

namespace app {

NMBRating NMBRating::fromJson(const runtime::Json& json) {
  const auto& object = record_json::object(json, "NMBRating");
  NMBRating rating;
  rating.count = record_json::integer(object, "count");
  rating.value = record_json::real(object, "value");
  return rating;
}

runtime::Json NMBRating::toJson() const {
  return record_json::Writer().add("count", count).add("value", value).take();
}

}  // namespace app
