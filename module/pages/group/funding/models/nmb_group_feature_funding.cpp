/*
 * Converts a co-funding record between JSON and the struct: fromJson fills the fields by key and
 * toJson writes them back under the same keys. The two lists must be kept in step, since a key
 * changed in just one of them would lose that field on a round trip.
 */
#include "module/pages/group/funding/models/nmb_group_feature_funding.hpp"

#include "module/models/record_json.hpp"
#include "module/pages/group/funding/models/funding_json.hpp"

namespace app {

namespace rj = record_json;

NMBGroupFeatureFunding NMBGroupFeatureFunding::fromJson(const runtime::Json& json) {
  const auto& o = rj::object(json, "NMBGroupFeatureFunding");
  NMBGroupFeatureFunding f;
  f.id = rj::text(o, "id");
  f.top_title = rj::text(o, "top_title");
  f.main_title = rj::text(o, "main_title");
  f.sub_title = rj::text(o, "sub_title");
  f.description = rj::text(o, "description");
  f.cards_text = rj::text(o, "cards_text");
  f.status_text = rj::text(o, "status_text");
  f.status = rj::integer(o, "status");
  f.feature_type = rj::text(o, "feature_type");
  f.season = rj::integer(o, "season");
  f.cards_count = rj::integer(o, "cards_count");
  f.max_cards_count = rj::integer(o, "max_cards_count");
  f.processing_text = rj::text(o, "processing_text");
  // The list is required, so it goes through the funding module's own reader instead of one of the
  // optional readers used further down.
  f.users_icon = funding_json::requiredTextList(o, "users_icon");
  // Kept as an optional so that a missing flag stays apart from false: the page offers its renewal
  // check box when the flag has a value.
  f.auto_funding = rj::optionalFlag(o, "auto_funding");
  f.topic_event_id = rj::text(o, "topic_event_id");
  f.extra_info_image = rj::text(o, "extra_info_image");
  f.funding_beanshop = rj::optionalRecord(o, "funding_beanshop", PreEnterBeansShop::fromJson);
  f.buy_feature_uri = rj::text(o, "buy_feature_uri");
  f.remaining_days = rj::integer(o, "remaining_days");
  f.event_template_id = rj::text(o, "event_template_id");
  f.group = rj::optionalRecord(o, "group", NMBGroup::fromJson);
  f.is_waiting = rj::flag(o, "is_waiting");
  f.alert_title = rj::text(o, "alert_title");
  f.alert_desc = rj::text(o, "alert_desc");
  return f;
}

runtime::Json NMBGroupFeatureFunding::toJson() const {
  // The calls chain on a temporary writer and take() hands over the finished value. An absent shop
  // or group passes through recordOrNull, so its key is still written, with null.
  return rj::Writer()
      .add("id", id)
      .add("top_title", top_title)
      .add("main_title", main_title)
      .add("sub_title", sub_title)
      .add("description", description)
      .add("cards_text", cards_text)
      .add("status_text", status_text)
      .add("status", status)
      .add("feature_type", feature_type)
      .add("season", season)
      .add("cards_count", cards_count)
      .add("max_cards_count", max_cards_count)
      .add("processing_text", processing_text)
      .add("users_icon", users_icon)
      .add("auto_funding", auto_funding)
      .add("topic_event_id", topic_event_id)
      .add("extra_info_image", extra_info_image)
      .add("funding_beanshop", rj::recordOrNull(funding_beanshop))
      .add("buy_feature_uri", buy_feature_uri)
      .add("remaining_days", remaining_days)
      .add("event_template_id", event_template_id)
      .add("group", rj::recordOrNull(group))
      .add("is_waiting", is_waiting)
      .add("alert_title", alert_title)
      .add("alert_desc", alert_desc)
      .take();
}

}  // namespace app
