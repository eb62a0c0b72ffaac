/*
 * Converts pages of the gadget history, and the entries in them, to and from JSON. A page hands
 * the elements of "items" to Record::fromJson, which in turn reads the nested target and gadget
 * with their own readers. Writing follows the same nesting back through the toJson methods, so a
 * new field has to be added to both directions.
 */
#include "module/models/beans/beans_gadget_records.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

Record Record::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "Record");
  Record record;
  record.amount = rj::integer(object, "amount");
  // Target and gadget are optional, independent parts: an entry can have either, both or neither.
  record.object = rj::optionalRecord(object, "object", BeansShopTarget::fromJson);
  record.type_name = rj::text(object, "type_name");
  record.source_title = rj::text(object, "source_title");
  record.id = rj::text(object, "id");
  record.create_time = rj::text(object, "create_time");
  record.title = rj::text(object, "title");
  record.gadget = rj::optionalRecord(object, "gadget", NMBBaseGadget::fromJson);
  record.uri = rj::text(object, "uri");
  return record;
}

runtime::Json Record::toJson() const {
  return rj::Writer()
      .add("amount", amount)
      .add("object", rj::recordOrNull(object))
      .add("type_name", type_name)
      .add("source_title", source_title)
      .add("id", id)
      .add("create_time", create_time)
      .add("title", title)
      .add("gadget", rj::recordOrNull(gadget))
      .add("uri", uri)
      .take();
}

BeansGadgetRecords BeansGadgetRecords::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "BeansGadgetRecords");
  BeansGadgetRecords page;
  page.start = rj::integer(object, "start");
  page.total = rj::integer(object, "total");
  // A page without a list stays distinct from a page with an empty one.
  page.items = rj::optionalRecordList(object, "items", Record::fromJson);
  // Taken from the reply, not computed from the items, so it need not equal the size of the list.
  page.count = rj::integer(object, "count");
  return page;
}

runtime::Json BeansGadgetRecords::toJson() const {
  return rj::Writer()
      .add("start", start)
      .add("total", total)
      .add("items", rj::recordListOrNull(items))
      .add("count", count)
      .take();
}

}  // namespace app
