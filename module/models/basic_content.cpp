/*
 * Reads and writes the two base fields for the derived kinds, which call these helpers before
 * handling keys of their own.
 */
#include "module/models/basic_content.hpp"

#include "module/models/record_json.hpp"

namespace app {

void BasicContent::readBase(const runtime::Json& object) {
  browsing_time = record_json::optionalText(object, "browsing_time");
  id = record_json::text(object, "id");
}

void BasicContent::writeBase(runtime::json::ObjectWriter& writer) const {
  writer.add("browsing_time", browsing_time).add("id", id);
}

}  // namespace app
