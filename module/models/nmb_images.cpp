/*
 * Converts the image records between JSON and their structs. NMBContentImage holds an
 * NMBSizeImage, which holds up to two NMBSourceImage records, one per size, and each level reads
 * and writes the one below it. NMBSimpleImage stands apart from that chain.
 */
#include "module/models/nmb_images.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

// Takes texts under "large" and "normal", where NMBSizeImage takes objects with url, width and
// height under the same keys, so the two readers cannot stand in for each other.
NMBSimpleImage NMBSimpleImage::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBSimpleImage");
  NMBSimpleImage image;
  image.large = rj::optionalText(object, "large");
  image.normal = rj::optionalText(object, "normal");
  return image;
}

runtime::Json NMBSimpleImage::toJson() const {
  return rj::Writer().add("large", large).add("normal", normal).take();
}

NMBSourceImage NMBSourceImage::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBSourceImage");
  NMBSourceImage image;
  image.url = rj::text(object, "url");
  // Width and height are read as real numbers, not integers, so a size such as 320.5 is not
  // limited to whole units.
  image.width = rj::real(object, "width");
  image.height = rj::real(object, "height");
  return image;
}

runtime::Json NMBSourceImage::toJson() const {
  return rj::Writer().add("url", url).add("width", width).add("height", height).take();
}

NMBSizeImage NMBSizeImage::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBSizeImage");
  NMBSizeImage image;
  image.large = rj::optionalRecord(object, "large", NMBSourceImage::fromJson);
  image.normal = rj::optionalRecord(object, "normal", NMBSourceImage::fromJson);
  return image;
}

runtime::Json NMBSizeImage::toJson() const {
  return rj::Writer()
      .add("large", rj::recordOrNull(large))
      .add("normal", rj::recordOrNull(normal))
      .take();
}

NMBContentImage NMBContentImage::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBContentImage");
  NMBContentImage image;
  image.id = rj::text(object, "id");
  image.tag_name = rj::text(object, "tag_name");
  image.description = rj::text(object, "description");
  // Unlike the two sizes inside it, the image has no empty state: it is a plain record, which is
  // why toJson calls image.toJson() without testing it first.
  image.image = rj::requiredRecord(object, "image", NMBSizeImage::fromJson);
  return image;
}

runtime::Json NMBContentImage::toJson() const {
  return rj::Writer()
      .add("id", id)
      .add("tag_name", tag_name)
      .add("description", description)
      .add("image", image.toJson())
      .take();
}

}  // namespace app
