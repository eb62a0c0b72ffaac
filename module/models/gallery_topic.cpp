/*
 * Converts a topic or search term between JSON and GalleryTopic; decodeContent sends both
 * "search_term" and "gallery_topic" here.
 */
#include "module/models/gallery_topic.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

GalleryTopic GalleryTopic::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "GalleryTopic");
  GalleryTopic topic;
  topic.readBase(object);
  topic.type = rj::text(object, "type");
  topic.name = rj::optionalText(object, "name");
  topic.uri = rj::text(object, "uri");
  topic.introduction = rj::optionalText(object, "introduction");
  return topic;
}

runtime::Json GalleryTopic::toJson() const {
  rj::Writer writer;
  writeBase(writer);
  writer.add("type", type).add("name", name).add("uri", uri).add("introduction", introduction);
  return writer.take();
}

// Normalises the answer, not the field: a stored type of "" answers "gallery_topic" here, while
// toJson still passes on the stored text.
std::string GalleryTopic::getType() const {
  return type == "search_term" ? "search_term" : "gallery_topic";
}

}  // namespace app
