/*
 * Turns a history item of an unrecognised type into a record and back, reading and writing the
 * base keys before its own four.
 */
#include "module/models/unsupported_content.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

UnsupportedContent UnsupportedContent::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "UnsupportedContent");
  UnsupportedContent content;
  content.readBase(object);
  // A missing type becomes an empty text; the three fields below can hold null instead.
  content.type = rj::text(object, "type");
  content.uri = rj::optionalText(object, "uri");
  content.title = rj::optionalText(object, "title");
  content.cover_url = rj::optionalText(object, "cover_url");
  return content;
}

runtime::Json UnsupportedContent::toJson() const {
  rj::Writer writer;
  writeBase(writer);
  writer.add("type", type).add("uri", uri).add("title", title).add("cover_url", cover_url);
  return writer.take();
}

}  // namespace app
