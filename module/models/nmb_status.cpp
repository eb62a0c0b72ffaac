/*
 * Turns a short post and its attached video into records and back into JSON. The public fromJson
 * and toJson start a private recursive pair, read and write, at depth 0, and a reshared status
 * takes them one level deeper until kMaxResharedDepth stops them. Base fields are handled first
 * through readBase and writeBase, then the status's own keys.
 */
#include "module/models/nmb_status.hpp"

#include <string>

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

namespace {

// Shared by read and write, so both report the limit in the same words: "reshared statuses nested
// deeper than 64 levels".
std::string tooDeep() {
  std::string text = "reshared statuses nested deeper than ";
  text += std::to_string(NMBStatus::kMaxResharedDepth);
  text += " levels";
  return text;
}

}  // namespace

NMBStatusVideo NMBStatusVideo::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "NMBStatusVideo");
  NMBStatusVideo video;
  video.id = rj::text(object, "id");
  video.label = rj::text(object, "label");
  video.cover_url = rj::optionalText(object, "cover_url");
  video.video_u_r_l = rj::optionalText(object, "video_u_r_l");
  return video;
}

runtime::Json NMBStatusVideo::toJson() const {
  return rj::Writer()
      .add("id", id)
      .add("label", label)
      .add("cover_url", cover_url)
      .add("video_u_r_l", video_u_r_l)
      .take();
}

NMBStatus NMBStatus::fromJson(const runtime::Json& json) { return read(json, 0); }

NMBStatus NMBStatus::read(const runtime::Json& json, int depth) {
  const auto& object = rj::object(json, "NMBStatus");
  NMBStatus status;
  status.readBase(object);
  status.type = rj::text(object, "type");
  status.text = rj::text(object, "text");
  status.activity = rj::text(object, "activity");
  status.uri = rj::optionalText(object, "uri");
  status.cover_url = rj::optionalText(object, "cover_url");
  status.author = rj::optionalRecord(object, "author", User::fromJson);
  status.images = rj::optionalRecordList(object, "images", NMBSizeImage::fromJson);
  if (const auto* reshared = runtime::json::optionalObject(object, "reshared_status")) {
    // Tested before recursing. The outermost status has depth 0, so 64 nested reshares are
    // accepted, and a further reshared_status inside the one at depth 64 throws.
    if (depth >= kMaxResharedDepth) throw rj::ReadError("reshared_status", tooDeep());
    status.reshared_status =
        rj::within("reshared_status", [&] { return read(*reshared, depth + 1); });
  }
  status.topic = rj::optionalRecord(object, "topic", GalleryTopic::fromJson);
  status.card = rj::optionalRecord(object, "card", NMBStatusCard::fromJson);
  status.video_info = rj::optionalRecord(object, "video_info", NMBStatusVideo::fromJson);
  return status;
}

runtime::Json NMBStatus::toJson() const { return write(0); }

runtime::Json NMBStatus::write(int depth) const {
  // Stays JSON null when nothing is reshared, so the writer is given the key in both cases.
  runtime::Json reshared(nullptr);
  if (reshared_status) {
    // A status built in code has not passed the limit in read, so it is tested again here before
    // the recursion, this time as an argument error.
    if (depth >= kMaxResharedDepth) throw runtime::ArgumentError(tooDeep());
    reshared = reshared_status->write(depth + 1);
  }
  rj::Writer writer;
  writeBase(writer);
  writer.add("type", type)
      .add("text", text)
      .add("activity", activity)
      .add("uri", uri)
      .add("cover_url", cover_url)
      .add("author", rj::recordOrNull(author))
      .add("images", rj::recordListOrNull(images))
      .add("reshared_status", std::move(reshared))
      .add("topic", rj::recordOrNull(topic))
      .add("card", rj::recordOrNull(card))
      .add("video_info", rj::recordOrNull(video_info));
  return writer.take();
}

}  // namespace app
