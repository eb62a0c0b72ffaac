/*
 * Converts a past season's record from JSON and back, field by field under the same keys.
 */
#include "module/pages/group/funding/models/funding_season.hpp"

#include "module/models/record_json.hpp"
#include "module/pages/group/funding/models/funding_json.hpp"

namespace app {

namespace rj = record_json;

FundingSeason FundingSeason::fromJson(const runtime::Json& json) {
  const auto& o = rj::object(json, "FundingSeason");
  FundingSeason s;
  s.funding_id = rj::text(o, "funding_id");
  s.feature_type = rj::text(o, "feature_type");
  s.season = rj::integer(o, "season");
  s.text = rj::optionalText(o, "text");
  s.users_text = rj::optionalText(o, "users_text");
  // Read through funding_json since the elements are plain texts, not records. A missing list is
  // accepted, but one element that isn't a text fails the whole season.
  s.users_icon = funding_json::optionalTextList(o, "users_icon");
  s.mine_cards_count = rj::integer(o, "mine_cards_count");
  return s;
}

// Keep the keys equal to those in fromJson, or a written season won't read back as the same
// record.
runtime::Json FundingSeason::toJson() const {
  return rj::Writer()
      .add("funding_id", funding_id)
      .add("feature_type", feature_type)
      .add("season", season)
      .add("text", text)
      .add("users_text", users_text)
      .add("users_icon", users_icon)
      .add("mine_cards_count", mine_cards_count)
      .take();
}

}  // namespace app
