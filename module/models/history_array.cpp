/*
 * Reads a page of history into content records, writes it back with each item as JSON text, and
 * compares two pages. Reading goes through decodeContent, so items of different kinds share one
 * list of BasicContent pointers; writing and comparing then rely on the virtual toJson and equals.
 */
#include "module/models/history_array.hpp"

#include "module/models/decode_content.hpp"
#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

HistoryArray HistoryArray::fromJson(const runtime::Json& json) {
  // The envelope's rules are ObjectArray's; the items are decoded in place rather than copied.
  const auto& object = rj::object(json, "HistoryArray");
  HistoryArray array;
  array.itemsKey = "items";
  array.start = rj::integer(object, "start");
  array.count = rj::integer(object, "count");
  array.total = rj::integer(object, "total");
  if (const auto* items = runtime::json::optionalList(object, "items")) {
    array.items.reserve(items->size());
    std::size_t index = 0;
    for (const auto& item : *items) {
      // Each decode runs inside the "items" segment and that of its index, so the third item is
      // decoded under index 2. The record is stored by push_back; the returned 0 carries nothing.
      rj::within("items", [&] {
        return rj::within(rj::indexSegment(index), [&] {
          array.items.push_back(decodeContent(item));
          return 0;
        });
      });
      ++index;
    }
  }
  return array;
}

runtime::Json HistoryArray::toJson() const {
  runtime::Json::array_t texts;
  texts.reserve(items.size());
  for (const auto& item : items) {
    // A null pointer becomes the text "null", so the list keeps one entry per item and positions
    // still match.
    texts.emplace_back(item ? runtime::json::encode(item->toJson()) : std::string("null"));
  }
  return rj::Writer()
      .add("start", start)
      .add("count", count)
      .add("total", total)
      .add(itemsKey, std::move(texts))
      .take();
}

bool HistoryArray::operator==(const HistoryArray& other) const {
  if (start != other.start || count != other.count || total != other.total ||
      itemsKey != other.itemsKey || items.size() != other.items.size()) {
    return false;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& a = items[i];
    const auto& b = other.items[i];
    // Two nulls match and the loop goes on; a null against a record makes the pages differ. Past
    // this test both pointers can be dereferenced.
    if (!a || !b) {
      if (a || b) return false;
      continue;
    }
    if (!a->equals(*b)) return false;
  }
  return true;
}

}  // namespace app
