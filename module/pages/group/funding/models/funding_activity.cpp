/*
 * Converts an activity card's record from JSON and back, one line per field in both directions.
 * Members declared optional are read with optionalText and the others with text, so a change of a
 * member's type has to be followed by a change of its reader.
 */
#include "module/pages/group/funding/models/funding_activity.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

FundingActivity FundingActivity::fromJson(const runtime::Json& json) {
  const auto& o = rj::object(json, "FundingActivity");
  FundingActivity a;
  a.date_info_color = rj::text(o, "date_info_color");
  a.title = rj::optionalText(o, "title");
  a.date_info = rj::optionalText(o, "date_info");
  a.uri = rj::text(o, "uri");
  a.bg_color = rj::text(o, "bg_color");
  a.bg_img = rj::optionalText(o, "bg_img");
  a.label_text = rj::text(o, "label_text");
  a.topic_id = rj::text(o, "topic_id");
  a.item_id = rj::text(o, "item_id");
  a.participate_info = rj::optionalText(o, "participate_info");
  a.type = rj::text(o, "type");
  a.activity_type = rj::text(o, "activity_type");
  return a;
}

// Uses the same keys as fromJson. A new member needs a line in both, or it is lost on a round trip
// and the defaulted comparison sees two different records.
runtime::Json FundingActivity::toJson() const {
  return rj::Writer()
      .add("date_info_color", date_info_color)
      .add("title", title)
      .add("date_info", date_info)
      .add("uri", uri)
      .add("bg_color", bg_color)
      .add("bg_img", bg_img)
      .add("label_text", label_text)
      .add("topic_id", topic_id)
      .add("item_id", item_id)
      .add("participate_info", participate_info)
      .add("type", type)
      .add("activity_type", activity_type)
      .take();
}

}  // namespace app
