/*
 * Reads and writes one page of a list whose elements stay raw JSON; start, count and total are
 * stored as given, without comparing them with the number of items.
 */
#include "module/models/object_array.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

ObjectArray ObjectArray::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "ObjectArray");
  ObjectArray array;
  array.itemsKey = "items";
  array.start = rj::integer(object, "start");
  array.count = rj::integer(object, "count");
  array.total = rj::integer(object, "total");
  // Without a list the items stay empty, and toJson then writes an empty array, not null.
  if (const auto* items = runtime::json::optionalList(object, "items")) {
    const auto& elements = items->get_ref<const runtime::Json::array_t&>();
    array.items.assign(elements.begin(), elements.end());
  }
  return array;
}

runtime::Json ObjectArray::toJson() const {
  return rj::Writer()
      .add("start", start)
      .add("count", count)
      .add("total", total)
      .add(itemsKey, runtime::Json::array_t(items.begin(), items.end()))
      .take();
}

}  // namespace app
