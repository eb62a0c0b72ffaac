/*
 * Reads and writes a member's three activity counts as JSON. Both directions must use the same
 * three keys, or a written record could not be read back.
 */
#include "module/pages/group/downsizing/group_active_stats.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

GroupActiveStats GroupActiveStats::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "GroupActiveStats");
  GroupActiveStats stats;
  stats.post_count = rj::integer(object, "post_count");
  stats.elite_count = rj::integer(object, "elite_count");
  stats.comments_count = rj::integer(object, "comments_count");
  return stats;
}

runtime::Json GroupActiveStats::toJson() const {
  return rj::Writer()
      .add("post_count", post_count)
      .add("elite_count", elite_count)
      .add("comments_count", comments_count)
      .take();
}

}  // namespace app
