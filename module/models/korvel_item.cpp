/*
 * Converts a market item between JSON and KorvelItem, with readBase and writeBase handling the
 * part inherited from BasicContent.
 */
#include "module/models/korvel_item.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

KorvelItem KorvelItem::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "KorvelItem");
  KorvelItem item;
  item.readBase(object);
  item.type = rj::text(object, "type");
  item.url = rj::text(object, "url");
  // Title and cover may be missing and then stay empty optionals, while type, url and price_str
  // are plain strings with no absent state.
  item.title = rj::optionalText(object, "title");
  item.cover_url = rj::optionalText(object, "cover_url");
  item.price_str = rj::text(object, "price_str");
  return item;
}

runtime::Json KorvelItem::toJson() const {
  rj::Writer writer;
  writeBase(writer);
  writer.add("type", type)
      .add("url", url)
      .add("title", title)
      .add("cover_url", cover_url)
      .add("price_str", price_str);
  return writer.take();
}

}  // namespace app
