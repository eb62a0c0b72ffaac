/*
 * Converts the funding centre's rows and the reply that holds them from JSON and back. The reply
 * hands its list to the row's own conversion, so a row's keys are kept in one place.
 */
#include "module/pages/group/funding/models/funding_item.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

FundingItem FundingItem::fromJson(const runtime::Json& json) {
  const auto& o = rj::object(json, "FundingItem");
  FundingItem item;
  item.id = rj::text(o, "id");
  item.icon = rj::optionalText(o, "icon");
  item.title = rj::text(o, "title");
  item.description = rj::optionalText(o, "description");
  item.status_text = rj::optionalText(o, "status_text");
  item.status = rj::integer(o, "status");
  item.feature_type = rj::text(o, "feature_type");
  item.season = rj::integer(o, "season");
  // Both flags have three states: unset, false and true. Testing the optional itself asks whether
  // there is a value, not whether the flag is true.
  item.auto_funding = rj::optionalFlag(o, "auto_funding");
  item.can_close = rj::optionalFlag(o, "can_close");
  return item;
}

runtime::Json FundingItem::toJson() const {
  return rj::Writer()
      .add("id", id)
      .add("icon", icon)
      .add("title", title)
      .add("description", description)
      .add("status_text", status_text)
      .add("status", status)
      .add("feature_type", feature_type)
      .add("season", season)
      .add("auto_funding", auto_funding)
      .add("can_close", can_close)
      .take();
}

FundingItems FundingItems::fromJson(const runtime::Json& json) {
  const auto& o = rj::object(json, "FundingItems");
  FundingItems items;
  // The row's reader is passed in and applied to the elements, so a new field of a row needs no
  // change here.
  items.items = rj::optionalRecordList(o, "items", FundingItem::fromJson);
  return items;
}

runtime::Json FundingItems::toJson() const {
  // The list is optional, so it goes through a helper that also has a form for an absent one.
  return rj::Writer().add("items", rj::recordListOrNull(items)).take();
}

}  // namespace app
