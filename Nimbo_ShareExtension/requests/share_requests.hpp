#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NMBSelkaWidgetExtension/request/nmb_extension_request.hpp"
#include "Nimbo_ShareExtension/model/share_image.hpp"
#include "platform/foundation/multipart_form_data_body_parameters.hpp"
#include "platform/runtime/json.hpp"

namespace share {

// Upload bodies beyond this are encoded again at a lower quality (up to seven encodings).
inline constexpr std::size_t kMaxUploadBytes = 12u * 1024u * 1024u;
// The most reply bytes each request reads; a longer reply fails it before it is read. A link
// card and an upload's image are described in a few kilobytes, and both replies are kept whole
// (the card goes back in the post), so tens of megabytes of them would take the extension past
// its memory; the post's reply, of which nothing is kept, may carry the topic with its text.
inline constexpr std::size_t kMaxReplyBytes = 1u * 1024u * 1024u;
inline constexpr std::size_t kMaxPostReplyBytes = 4u * 1024u * 1024u;

// The image as it is uploaded: JPEG from 0.8 down by 0.8 per step while larger than 12 MiB, at
// most seven encodings; the JPEG at 1.0 when even 0.8 gives nothing. None when the image gives
// no JPEG data.
std::optional<std::vector<std::uint8_t>> uploadImageData(const ShareImage& image);
// The same over any encoder (quality in, data or none out).
std::optional<std::vector<std::uint8_t>> uploadImageData(const ShareImage::JpegEncoder& encode);
// The loop itself over any storage: encode(quality) makes an encoding, keeps it in place of the
// one before and gives its size, or none. True when an encoding is left (the one to send).
bool reencodeForUpload(const std::function<std::optional<std::size_t>(double)>& encode);
// "image/jpeg" and the rest by the data's detected format; none for any other.
std::optional<std::string> imageMimeType(const std::vector<std::uint8_t>& data);

// The signed parameters as text parts, in their order: texts as they are, integers in decimal,
// booleans as "1"/"0"; a value without a text form is left out.
std::vector<foundation::MultipartFormDataBodyParameters::Part> textParts(
    const runtime::Json& parameters);

// POST "/api/v2/topic/upload": one image; the reply object as it is, which must hold a text
// "id". A picture that gives no upload data fails the request before it is sent.
class ShareImageRequest : public selka::NMBExtensionRequest<runtime::Json> {
 public:
  explicit ShareImageRequest(std::shared_ptr<const ShareImage> image) : image_(std::move(image)) {}

  foundation::HTTPMethod method() const override { return foundation::HTTPMethod::post; }
  std::string path() const override { return "/api/v2/topic/upload"; }
  std::shared_ptr<const foundation::BodyParameters> bodyParameters() const override;
  foundation::URLRequest interceptRequest(foundation::URLRequest request) const override;
  runtime::Json response(const runtime::Json& object,
                         const foundation::URLResponse& urlResponse) const override;

  const std::shared_ptr<const ShareImage>& image() const { return image_; }

 private:
  std::shared_ptr<const ShareImage> image_;
};

// GET "/api/v2/get_url_info": the card of a link; the reply object, which must not be empty.
class GetUrlInfoRequest : public selka::NMBExtensionRequest<runtime::Json> {
 public:
  explicit GetUrlInfoRequest(foundation::URL url) : url_(std::move(url)) {}

  foundation::HTTPMethod method() const override { return foundation::HTTPMethod::get; }
  std::string path() const override { return "/api/v2/get_url_info"; }
  std::optional<runtime::Json> selfParameters() const override;
  foundation::URLRequest interceptRequest(foundation::URLRequest request) const override;
  runtime::Json response(const runtime::Json& object,
                         const foundation::URLResponse& urlResponse) const override;

 private:
  foundation::URL url_;
};

// The post's rich-text content: the text block, the card block and the entity map (card under
// "1", then one entity per image), and the image ids ("<key>_<id>") in image order.
struct TopicContent {
  runtime::Json document;
  std::vector<std::string> imageIds;
};
TopicContent topicContent(const std::optional<std::string>& text,
                          const std::optional<runtime::Json>& urlCardInfo,
                          const std::optional<std::vector<runtime::Json>>& imageInfos);
// The document as compact JSON; text that is not UTF-8 is repaired (U+FFFD), so it is always
// sent.
std::string contentText(const runtime::Json& document);

// POST "/api/v2/topic/post": the post; true for any reply object (read, not kept).
class TopicPostRequest : public selka::NMBExtensionRequest<bool> {
 public:
  TopicPostRequest(std::optional<std::string> title, std::optional<std::string> text,
                   std::optional<runtime::Json> urlCardInfo,
                   std::optional<std::vector<runtime::Json>> imageInfos)
      : title_(std::move(title)),
        text_(std::move(text)),
        urlCardInfo_(std::move(urlCardInfo)),
        imageInfos_(std::move(imageInfos)) {}

  foundation::HTTPMethod method() const override { return foundation::HTTPMethod::post; }
  std::string path() const override { return "/api/v2/topic/post"; }
  std::optional<runtime::Json> selfParameters() const override;
  std::shared_ptr<const foundation::BodyParameters> bodyParameters() const override;
  foundation::URLRequest interceptRequest(foundation::URLRequest request) const override;
  // Reads the reply without building it: only whether it is an object matters.
  std::shared_ptr<const foundation::DataParser> dataParser() const override;
  bool response(const runtime::Json& object,
                const foundation::URLResponse& urlResponse) const override;

 private:
  std::optional<std::string> title_;
  std::optional<std::string> text_;
  std::optional<runtime::Json> urlCardInfo_;
  std::optional<std::vector<runtime::Json>> imageInfos_;
};

}  // namespace share
