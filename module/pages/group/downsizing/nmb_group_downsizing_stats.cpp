/*
 * Converts a scan result to and from JSON, leaving each row to NMBGroupDownsizingStatsItem. The
 * item list is required, while the scan status has a default.
 */
#include "module/pages/group/downsizing/nmb_group_downsizing_stats.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

NMBGroupDownsizingStats NMBGroupDownsizingStats::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBGroupDownsizingStats");
  NMBGroupDownsizingStats stats;
  stats.items = rj::requiredRecordList(object, "items", NMBGroupDownsizingStatsItem::fromJson);
  stats.scan_number = rj::integer(object, "scan_number");
  stats.scan_text = rj::text(object, "scan_text");
  // Without a status the value is "none", which is neither scanning nor ready, so the page offers
  // no new scan.
  stats.scan_status = rj::optionalText(object, "scan_status").value_or("none");
  return stats;
}

runtime::Json NMBGroupDownsizingStats::toJson() const {
  return rj::Writer()
      .add("items", rj::recordList(items))
      .add("scan_number", scan_number)
      .add("scan_text", scan_text)
      .add("scan_status", scan_status)
      .take();
}

}  // namespace app
