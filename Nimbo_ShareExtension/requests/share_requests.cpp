/*
 * Builds and checks the three requests behind a share: an image upload, a link card lookup and the
 * post. An upload's picture is encoded to JPEG, again at lower quality while it is too large, then
 * framed as multipart in scratch files and handed over as a mapping. The upload replies and the
 * card reply go into the post, where topicContent turns them into one document and a list of image
 * ids, so they must be in before the post is built. Each request caps its reply size in
 * interceptRequest and throws from response when the reply lacks the shape it needs.
 */
#include "Nimbo_ShareExtension/requests/share_requests.hpp"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/mapped_file.hpp"
#include "platform/foundation/session_task_error.hpp"
#include "platform/foundation/uuid.hpp"
#include "platform/imagekit/image_format.hpp"

namespace share {
namespace {

// Bounds the loop when no quality gets under the size limit. The seventh quality is 0.8 to the
// seventh power, about 0.21, and that encoding is kept even if it is still too large.
constexpr int kMaxReencodings = 7;

// Turns an upload's reply into the entity the post carries for that image. Fields are read
// leniently: a missing or wrongly typed text becomes "" and such a flag becomes false. The reply
// must be an object, which topicContent ensures by passing an empty one in place of anything else.
runtime::Json imageEntity(const runtime::Json& reply, std::size_t position) {
  const auto text = [&](const char* key) -> std::string {
    const auto it = reply.find(key);
    return it != reply.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const auto flag = [&](const char* key) {
    const auto it = reply.find(key);
    return it != reply.end() && it->is_boolean() && it->get<bool>();
  };
  runtime::Json data = runtime::Json::object();
  data["is_gif"] = flag("is_animated");
  data["raw_src"] = text("raw_src");
  data["origin"] = false;
  data["id"] = text("id");
  data["src"] = text("src");
  data["water_mark"] = "";
  data["position"] = static_cast<std::int64_t>(position);
  data["is_stage_photo"] = false;
  data["is_live"] = flag("is_live");
  data["caption"] = "";
  data["has_audio"] = flag("has_audio");
  runtime::Json entity = runtime::Json::object();
  entity["type"] = "IMAGE";
  entity["mutability"] = "IMMUTABLE";
  entity["data"] = std::move(data);
  return entity;
}

// Makes one entry of the document's "blocks" list. The entityRanges tie characters of the text to
// keys of the entity map; a plain text block passes an empty array.
runtime::Json block(std::string key, std::string text, const char* type,
                    runtime::Json entityRanges) {
  runtime::Json b = runtime::Json::object();
  b["key"] = std::move(key);
  b["text"] = std::move(text);
  b["type"] = type;
  b["depth"] = 0;
  b["inlineStyleRanges"] = runtime::Json::array();
  b["entityRanges"] = std::move(entityRanges);
  b["data"] = runtime::Json{{"align", "left"}};
  return b;
}

foundation::URLRequest withReplyCap(foundation::URLRequest request, std::size_t bytes) {
  request.setMaxResponseSize(bytes);
  return request;
}

// JSON read through, kept as an empty object when it is one (anything else as an empty list).
class ObjectCheckParser final : public foundation::DataParser {
 public:
  std::string contentType() const override { return "application/json"; }
  runtime::Json parse(std::string_view data) const override {
    // Only the type of the top-level value matters here. An empty body counts as an object, so
    // TopicPostRequest::response accepts it; any other type becomes an array, which requireObject
    // turns into an error.
    if (data.empty() || runtime::json::decodedType(data) == runtime::Json::value_t::object) {
      return runtime::Json::object();
    }
    return runtime::Json::array();
  }
};

// Ends the request with an error before a list, a text or null is searched for keys.
void requireObject(const runtime::Json& object) {
  if (!object.is_object()) {
    throw foundation::SessionTaskError::unexpectedObject("the reply is not an object");
  }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> uploadImageData(const ShareImage& image) {
  return uploadImageData(image.jpegEncoder());
}

// With encodings of 30, 20 and 11 MiB at 0.8, 0.64 and 0.512, the loop stops at the third call and
// returns true. The callback must replace its stored encoding at each call, because the last one
// made is the one that gets sent.
bool reencodeForUpload(const std::function<std::optional<std::size_t>(double)>& encode) {
  // Data made by the JPEG encoder is always JPEG, so the data at 1.0 is only ever sent when no
  // lower quality gives any: it is made only then. Each encoding replaces the one before it (a
  // camera photo at the file cap makes encodings of tens of MB); when one gives nothing, the one
  // before is made again, since encoding is deterministic.
  std::optional<std::size_t> size;
  double quality = 0.8;
  double lastGood = 1.0;
  for (int encodings = 0; encodings < kMaxReencodings; ++encodings) {
    size = encode(quality);
    if (!size) break;
    // Set before the size test, so an encoding over the limit can still serve as the fallback when
    // the next quality gives nothing.
    lastGood = quality;
    quality *= 0.8;
    if (*size <= kMaxUploadBytes) return true;
  }
  // Reached with no size only when the latest call gave nothing. If 0.8 and 0.64 worked and 0.512
  // did not, this encodes at 0.64 again, over the limit or not; if 0.8 itself failed, lastGood is
  // still 1.0.
  if (!size) size = encode(lastGood);
  return size.has_value();
}

std::optional<std::vector<std::uint8_t>> uploadImageData(const ShareImage::JpegEncoder& encode) {
  if (!encode) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> data;
  const bool made = reencodeForUpload([&](double quality) -> std::optional<std::size_t> {
    // Frees the previous encoding before the next is made, so the two are not held together. After
    // a call that gives nothing, data stays empty until reencodeForUpload repeats the last good
    // quality.
    data.reset();
    data = encode(quality);
    if (!data) return std::nullopt;
    return data->size();
  });
  if (!made) return std::nullopt;
  return data;
}

// Judges by the bytes, not by a file name. In framing, the result decides whether the image part
// gets a file name and a content type.
std::optional<std::string> imageMimeType(const std::vector<std::uint8_t>& data) {
  switch (imagekit::detectFormat(data)) {
    case imagekit::ImageFormat::jpeg:
      return "image/jpeg";
    case imagekit::ImageFormat::png:
      return "image/png";
    case imagekit::ImageFormat::gif:
      return "image/gif";
    case imagekit::ImageFormat::tiff:
      return "image/tiff";
    case imagekit::ImageFormat::webP:
      return "image/webp";
    case imagekit::ImageFormat::heic:
      return "image/heic";
    default:
      return std::nullopt;
  }
}

std::vector<foundation::MultipartFormDataBodyParameters::Part> textParts(
    const runtime::Json& parameters) {
  std::vector<foundation::MultipartFormDataBodyParameters::Part> parts;
  if (!parameters.is_object()) return parts;
  for (auto it = parameters.begin(); it != parameters.end(); ++it) {
    const auto& value = it.value();
    // Stays empty for null, arrays and objects, which are then left out, so nested data has to be
    // made text first, as contentText does for the post's content. Signed and unsigned integers
    // are read through separate types, so a value above the int64 range keeps its digits.
    std::optional<std::string> text;
    if (value.is_string()) {
      text = value.get<std::string>();
    } else if (value.is_boolean()) {
      text = value.get<bool>() ? "1" : "0";
    } else if (value.is_number_integer() && !value.is_number_unsigned()) {
      text = std::to_string(value.get<std::int64_t>());
    } else if (value.is_number_unsigned()) {
      text = std::to_string(value.get<std::uint64_t>());
    } else if (value.is_number_float()) {
      text = runtime::Json(value).dump();
    }
    if (!text) continue;
    if (auto part = foundation::MultipartFormDataBodyParameters::Part::text(it.key(), *text)) {
      parts.push_back(std::move(*part));
    }
  }
  return parts;
}

namespace {

// Removes a file when it goes (the upload's scratch files).
struct ScratchFile {
  std::filesystem::path path;
  std::FILE* file = nullptr;
  // Mode "w+b" creates or empties the file and lets it be read back later. When the open fails,
  // file is null, and it must be tested before write, which passes it straight to fwrite.
  explicit ScratchFile(std::filesystem::path p) : path(std::move(p)) {
    file = std::fopen(path.c_str(), "w+b");
  }
  // The stream is closed before the name is removed. The error_code overload keeps a failed
  // removal from throwing out of the destructor.
  ~ScratchFile() {
    if (file) std::fclose(file);
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  // A copy would close the same stream twice and remove the file under its other owner.
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  bool write(const void* bytes, std::size_t count) const {
    return std::fwrite(bytes, 1, count, file) == count;
  }
};

// The upload's multipart body. It is built into a file of the extension's temporary folder and
// sent from a read-only mapping of it: the JPEG encoder writes there row by row, so a photo at
// the file cap costs no encoding held in memory, no copy into a part and no copy of the body.
class UploadBody final : public foundation::BodyParameters {
 public:
  // The boundary is drawn once and stored, because contentType and the body are asked for
  // separately and must carry the same one.
  UploadBody(std::shared_ptr<const ShareImage> image, std::optional<runtime::Json> parameters)
      : image_(std::move(image)),
        parameters_(std::move(parameters)),
        boundary_(foundation::MultipartFormDataBodyParameters::randomBoundary({})) {}

  std::string contentType() const override { return "multipart/form-data; boundary=" + boundary_; }

  // In memory: only when no file can be made.
  std::string buildEntity() const override {
    std::optional<std::vector<std::uint8_t>> data;
    if (image_) data = uploadImageData(*image_);
    if (!data) throw pictureFailed();
    const auto mime = imageMimeType(*data);
    std::string bytes(data->begin(), data->end());
    // The bytes now live in the string, so the vector is dropped before the body is put together.
    data.reset();
    return framing(mime, std::move(bytes)).buildEntity();
  }

  // Failures leave in two ways. A picture that cannot be read or encoded throws and fails the
  // request, while scratch files that cannot be opened, or a body that cannot be written, give
  // null. Both files share a fresh UUID in their names, so uploads under way together do not write
  // over each other.
  std::shared_ptr<const foundation::MappedFile> buildEntityFile() const override {
    if (!image_) throw pictureFailed();
    const auto folder =
        foundation::FileManager::defaultManager().temporaryDirectory() / "SharedImages";
    std::error_code ec;
    // The error code is not read: if the folder is missing, opening the JPEG file just below fails
    // and null is returned.
    std::filesystem::create_directories(folder, ec);
    const std::string stem = "upload-" + foundation::UUID().uuidString();
    const ScratchFile jpeg(folder / (stem + ".jpg"));
    if (!jpeg.file) return nullptr;
    const auto encoder = image_->jpegStreamEncoder();
    if (!encoder) throw pictureFailed();
    const bool made = reencodeForUpload([&](double quality) -> std::optional<std::size_t> {
      // Each try starts from an empty file. Pending bytes are flushed first so that they cannot
      // land after the cut, the cut keeps a shorter encoding from ending in the tail of a longer
      // one, and the rewind puts the next write at offset 0.
      std::fflush(jpeg.file);
      if (ftruncate(fileno(jpeg.file), 0) != 0) return std::nullopt;
      std::rewind(jpeg.file);
      std::size_t size = 0;
      const bool ok = encoder(quality, [&](const std::uint8_t* bytes, std::size_t count) {
        size += count;
        return jpeg.write(bytes, count);
      });
      // Flushing here makes a late write error, such as a full disk, count as no encoding instead
      // of as a good size.
      if (!ok || std::fflush(jpeg.file) != 0) return std::nullopt;
      return size;
    });
    if (!made) throw pictureFailed();
    // The part's framing around the encoded bytes, then the signed text parts.
    std::rewind(jpeg.file);
    std::uint8_t head[16] = {};
    // At most 16 leading bytes go to the format detection, so the encoding need not be read back
    // whole for it.
    const std::size_t headSize = std::fread(head, 1, sizeof head, jpeg.file);
    const auto mime = imageMimeType(std::vector<std::uint8_t>(head, head + headSize));
    // The multipart text is built with an empty image and split where the image bytes belong. The
    // image part comes first, so the first blank line ends its headers, and "at" is the index just
    // past it. The body file then receives the frame up to "at", the JPEG, and the rest of the
    // frame.
    const std::string frame = framing(mime, "").buildEntity();
    const std::size_t at = frame.find("\r\n\r\n") + 4;
    const ScratchFile body(folder / (stem + ".body"));
    if (!body.file || !body.write(frame.data(), at)) return nullptr;
    std::rewind(jpeg.file);
    // Copies in pieces of 65,536 bytes, so the memory used does not grow with the photo.
    std::vector<char> buffer(1 << 16);
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), jpeg.file)) > 0;) {
      if (!body.write(buffer.data(), got)) return nullptr;
    }
    // The flush has to come before the mapping, which shows the file's contents and not what still
    // waits in the stream's buffer.
    if (!body.write(frame.data() + at, frame.size() - at) || std::fflush(body.file) != 0) {
      return nullptr;
    }
    // The mapping keeps the bytes after the file's name is gone.
    return foundation::MappedFile::open(body.path, std::size_t{1} << 31);
  }

 private:
  static foundation::SessionTaskError pictureFailed() {
    // A picture that cannot be read or encoded any more fails its upload (and so the post)
    // rather than going out as an empty request.
    return foundation::SessionTaskError::requestBuild("the picture cannot be read or encoded");
  }

  // The body with these image bytes, under this body's boundary.
  foundation::MultipartFormDataBodyParameters framing(const std::optional<std::string>& mime,
                                                      std::string bytes) const {
    // The image part has to stay first, since buildEntityFile takes the first blank line of the
    // frame as the end of that part's headers.
    std::vector<foundation::MultipartFormDataBodyParameters::Part> parts;
    if (mime) {
      parts.push_back(foundation::MultipartFormDataBodyParameters::Part::file(
          "image", std::move(bytes), "image", *mime));
    } else {
      parts.push_back({"image", std::move(bytes), std::nullopt, std::nullopt});
    }
    if (parameters_) {
      for (auto& part : textParts(*parameters_)) parts.push_back(std::move(part));
    }
    // The boundary's two halves, given back as the random numbers it was made of.
    const std::uint32_t halves[2] = {
        static_cast<std::uint32_t>(std::stoul(boundary_.substr(0, 8), nullptr, 16)),
        static_cast<std::uint32_t>(std::stoul(boundary_.substr(8, 8), nullptr, 16))};
    // The counter is shared, so copies of the callable keep alternating between the two halves.
    // For a boundary that starts with 0000000a0000000b it gives 10, then 11, then 10 again.
    auto next = std::make_shared<int>(0);
    return foundation::MultipartFormDataBodyParameters(
        std::move(parts), [halves, next] { return halves[(*next)++ % 2]; });
  }

  std::shared_ptr<const ShareImage> image_;
  std::optional<runtime::Json> parameters_;
  std::string boundary_;
};

}  // namespace

std::shared_ptr<const foundation::BodyParameters> ShareImageRequest::bodyParameters() const {
  return std::make_shared<UploadBody>(image_, parameters());
}

foundation::URLRequest ShareImageRequest::interceptRequest(foundation::URLRequest request) const {
  return withReplyCap(std::move(request), kMaxReplyBytes);
}

runtime::Json ShareImageRequest::response(const runtime::Json& object,
                                          const foundation::URLResponse&) const {
  requireObject(object);
  // The post refers to the image by this id; without it the image would silently be missing.
  const auto id = object.find("id");
  if (id == object.end() || !id->is_string()) {
    throw foundation::SessionTaskError::unexpectedObject("the upload reply has no text id");
  }
  // Returned whole, because imageEntity later reads the sources and flags as well as the id.
  return object;
}

std::optional<runtime::Json> GetUrlInfoRequest::selfParameters() const {
  runtime::Json own = runtime::Json::object();
  own["url"] = url_.absoluteString();
  own["editor_type"] = "group";
  own["group_id"] = "0";
  own["need_card"] = "1";
  return own;
}

foundation::URLRequest GetUrlInfoRequest::interceptRequest(foundation::URLRequest request) const {
  return withReplyCap(std::move(request), kMaxReplyBytes);
}

runtime::Json GetUrlInfoRequest::response(const runtime::Json& object,
                                          const foundation::URLResponse&) const {
  requireObject(object);
  // topicContent would pass over an empty card, so an empty reply is reported as a failure here.
  if (object.empty()) throw foundation::SessionTaskError::unexpectedObject("the reply is empty");
  return object;
}

// A text, a card and two uploads with ids a and b give blocks "0" (text) and "1" (card), entities
// "1" (card), "2" and "3" (images), and the ids "2_a" and "3_b". Without a card the images start
// at "1"; without a text the card's block is "0". Block keys and entity keys are counted
// separately.
TopicContent topicContent(const std::optional<std::string>& text,
                          const std::optional<runtime::Json>& urlCardInfo,
                          const std::optional<std::vector<runtime::Json>>& imageInfos) {
  TopicContent content;
  runtime::Json blocks = runtime::Json::array();
  runtime::Json entityMap = runtime::Json::object();
  if (text && !text->empty()) {
    blocks.push_back(block("0", *text, "unstyled", runtime::Json::array()));
  }
  std::size_t nextKey = 1;
  if (urlCardInfo && urlCardInfo->is_object() && !urlCardInfo->empty()) {
    runtime::Json card = *urlCardInfo;
    card["mutability"] = "IMMUTABLE";
    entityMap["1"] = std::move(card);
    // The card's block holds a single space; this range covers just that character and points it
    // at entity "1".
    runtime::Json range = runtime::Json::object();
    range["offset"] = 0;
    range["length"] = 1;
    range["key"] = "1";
    blocks.push_back(
        block(std::to_string(blocks.size()), " ", "atomic", runtime::Json::array({range})));
    nextKey = 2;
  }
  if (imageInfos) {
    for (std::size_t k = 0; k < imageInfos->size(); ++k) {
      const auto& reply = (*imageInfos)[k];
      const std::string key = std::to_string(nextKey + k);
      // A reply that is no object still gets an entity with blank values, so the keys and
      // positions after it keep matching the image order; it only adds no id. Keys count from
      // nextKey, positions from 0.
      entityMap[key] = imageEntity(reply.is_object() ? reply : runtime::Json::object(), k);
      if (reply.is_object()) {
        const auto id = reply.find("id");
        if (id != reply.end() && id->is_string()) {
          content.imageIds.push_back(key + "_" + id->get<std::string>());
        }
      }
    }
  }
  content.document = runtime::Json::object();
  content.document["blocks"] = std::move(blocks);
  content.document["entityMap"] = std::move(entityMap);
  return content;
}

std::string contentText(const runtime::Json& document) {
  // The false argument leaves non-ASCII text unescaped. With the default error handler, dump would
  // throw on bytes that are not UTF-8.
  return document.dump(-1, ' ', false, runtime::Json::error_handler_t::replace);
}

std::optional<runtime::Json> TopicPostRequest::selfParameters() const {
  runtime::Json own = runtime::Json::object();
  own["accessible"] = "public";
  own["group_id"] = "0";
  own["send_status"] = true;
  own["image_layout"] = "horizontal";
  own["enable_photo_watermark"] = "0";
  // An empty title is still sent; only an absent one leaves the parameter out.
  if (title_) own["title"] = *title_;
  const auto content = topicContent(text_, urlCardInfo_, imageInfos_);
  // With no ids the parameter is left out altogether. Two ids are joined as "1_a,2_b", in image
  // order.
  if (!content.imageIds.empty()) {
    std::string joined;
    for (const auto& id : content.imageIds) joined += (joined.empty() ? "" : ",") + id;
    own["image_ids"] = joined;
  }
  own["content"] = contentText(content.document);
  return own;
}

std::shared_ptr<const foundation::BodyParameters> TopicPostRequest::bodyParameters() const {
  const auto signedParameters = parameters();
  if (!signedParameters || !signedParameters->is_object()) return nullptr;
  return std::make_shared<foundation::MultipartFormDataBodyParameters>(
      textParts(*signedParameters));
}

foundation::URLRequest TopicPostRequest::interceptRequest(foundation::URLRequest request) const {
  return withReplyCap(std::move(request), kMaxPostReplyBytes);
}

std::shared_ptr<const foundation::DataParser> TopicPostRequest::dataParser() const {
  // The parser has no state, so one instance serves each call.
  static const auto parser = std::make_shared<const ObjectCheckParser>();
  return parser;
}

bool TopicPostRequest::response(const runtime::Json& object, const foundation::URLResponse&) const {
  requireObject(object);
  return true;
}

}  // namespace share
