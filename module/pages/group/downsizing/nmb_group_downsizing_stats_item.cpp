/*
 * Converts one row of the scan result to and from JSON under the same four keys.
 */
#include "module/pages/group/downsizing/nmb_group_downsizing_stats_item.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

NMBGroupDownsizingStatsItem NMBGroupDownsizingStatsItem::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBGroupDownsizingStatsItem");
  NMBGroupDownsizingStatsItem item;
  item.title = rj::text(object, "title");
  item.count = rj::integer(object, "count");
  item.query = rj::text(object, "query");
  // Kept as the server's number; isAdvised compares it with kAdvisedLevel, so level 2 counts as
  // advised and 1 or 3 do not.
  item.level = rj::integer(object, "level");
  return item;
}

runtime::Json NMBGroupDownsizingStatsItem::toJson() const {
  return rj::Writer()
      .add("title", title)
      .add("count", count)
      .add("query", query)
      .add("level", level)
      .take();
}

}  // namespace app
