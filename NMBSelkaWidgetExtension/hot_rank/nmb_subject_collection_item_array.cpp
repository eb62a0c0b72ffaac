/*
 * Converts the whole hot-rank payload between JSON and its value by handing each part to its own
 * type: the list header, the entries and an optional grant dialog. Entries keep the order of the
 * JSON list both ways, and the faces rely on it, as they draw from the front.
 */
#include "NMBSelkaWidgetExtension/hot_rank/nmb_subject_collection_item_array.hpp"

#include "platform/runtime/json_reads.hpp"

namespace selka {

NMBSubjectCollectionItemArray NMBSubjectCollectionItemArray::fromJson(const runtime::Json& json) {
  namespace rj = runtime::json;
  rj::asObject(json, "the hot-rank payload");
  auto header = NMBSubjectCollection::fromJson(rj::requiredObject(json, "subject_collection"));
  const auto& list = rj::requiredList(json, "subject_collection_items");
  std::vector<NMBSubjectItem> items;
  items.reserve(list.size());
  // An exception from a single entry leaves this method, so the caller gets the complete list or
  // nothing.
  for (const auto& item : list) items.push_back(NMBSubjectItem::fromJson(item));
  auto dialog = NMBGrantDialog::optionalFromJson(json, "grant_dialog");
  return NMBSubjectCollectionItemArray{.subjectCollection = std::move(header),
                                       .items = std::move(items),
                                       .grantDialog = std::move(dialog)};
}

NMBSubjectCollectionItemArray NMBSubjectCollectionItemArray::fromJsonText(std::string_view text) {
  return fromJson(runtime::json::decode(text));
}

runtime::Json NMBSubjectCollectionItemArray::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["subject_collection"] = subjectCollection.toJson();
  runtime::Json list = runtime::Json::array();
  for (const auto& item : items) list.push_back(item.toJson());
  out["subject_collection_items"] = std::move(list);
  // Without a dialog the key is left out, not written as null.
  if (grantDialog) out["grant_dialog"] = grantDialog->toJson();
  return out;
}

}  // namespace selka
