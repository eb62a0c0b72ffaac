/*
 * Wraps another image provider so that its bytes are decoded at a size worked out from the wanted
 * width, height and policy. load goes through loadImage, which hands the wrapped provider a decode
 * callback with this object's targetSize built in. equals and keyHash take in the wrapped provider
 * as well as both sides and the policy, so one source asked for at two sizes gives two keys.
 */
#include "platform/ui/painting/resize_image.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/runtime/errors.hpp"

namespace ui {

namespace {

std::string sideText(const std::optional<int>& side) {
  return side ? std::to_string(*side) : std::string("any");
}

}  // namespace

ResizeImage::ResizeImage(ImageProviderPtr imageProvider, std::optional<int> width,
                         std::optional<int> height, ResizeImagePolicy policy)
    : imageProvider_(std::move(imageProvider)), width_(width), height_(height), policy_(policy) {
  // Tests the member, since the parameter has been moved from. loadImage, equals and keyHash use
  // the provider without a check of their own.
  if (!imageProvider_) throw runtime::ArgumentError("ResizeImage needs an image provider");
}

ImageProviderPtr ResizeImage::resizeIfNeeded(ImageProviderPtr imageProvider,
                                             std::optional<int> width, std::optional<int> height,
                                             ResizeImagePolicy policy) {
  if (!width && !height) return imageProvider;
  return std::make_shared<ResizeImage>(std::move(imageProvider), width, height, policy);
}

TargetImageSize ResizeImage::targetSize(int intrinsicWidth, int intrinsicHeight) const {
  // Fit hands on the limits as they are, unset sides included; the picture's own size plays no
  // part here.
  if (policy_ == ResizeImagePolicy::fit) return {width_, height_};
  // Covering both sides takes the larger of the two shares; the coders then fit the picture
  // into its own size at that share, which is exactly that.
  const auto share = [](const std::optional<int>& side, int own) {
    // An unset side or an empty picture gives 0, which loses to the other side in the max below. A
    // wanted side under 1 counts as 1.
    return side && own > 0 ? std::max(*side, 1) / static_cast<double>(own) : 0.0;
  };
  // Covering 100 x 100 from a 400 x 200 picture: the shares are 0.25 and 0.5, so s is 0.5 and the
  // result 200 x 100.
  const double s = std::max(share(width_, intrinsicWidth), share(height_, intrinsicHeight));
  // Without a usable side, or when covering would need the full size or more, the target stays
  // empty and the picture is not enlarged.
  if (!(s > 0) || s >= 1) return {};
  const auto side = [s](int own) { return std::max(1, static_cast<int>(std::ceil(own * s))); };
  return {side(intrinsicWidth), side(intrinsicHeight)};
}

runtime::Future<BitmapPtr> ResizeImage::load() const {
  ImageStreamCompleterPtr stream = loadImage(instantiateImageCodecWithSize);
  runtime::Completer<BitmapPtr> picture;
  // The callback holds the stream until it runs, once the picture or its failure is there.
  stream->whenComplete([stream, picture] {
    if (stream->error()) {
      picture.completeError(stream->error());
    } else {
      picture.complete(stream->currentImage());
    }
  });
  return picture.future();
}

// The target callback holds a copy of this object, so it stays usable after the provider itself is
// gone.
ImageStreamCompleterPtr ResizeImage::loadImage(const ImageDecoderCallback& decode) const {
  // Whatever size the other provider would ask for, this one's holds.
  TargetImageSizeCallback target = [self = *this](int w, int h) { return self.targetSize(w, h); };
  return imageProvider_->loadImage(
      [decode, target](std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                       const TargetImageSizeCallback&) {
        return decode(std::move(bytes), target);
      });
}

bool ResizeImage::equals(const ImageProvider& other) const {
  auto* o = dynamic_cast<const ResizeImage*>(&other);
  return o && o->width_ == width_ && o->height_ == height_ && o->policy_ == policy_ &&
         o->imageProvider_->equals(*imageProvider_);
}

std::size_t ResizeImage::keyHash() const {
  // Must draw on nothing that equals ignores, or equal providers could hash apart. An unset side
  // hashes as -1.
  std::size_t h = imageProvider_->keyHash();
  for (const std::size_t v :
       {std::hash<int>()(width_.value_or(-1)), std::hash<int>()(height_.value_or(-1)),
        static_cast<std::size_t>(policy_)})
    h = h * 31 + v;
  return h;
}

double ResizeImage::imageScale() const { return imageProvider_->imageScale(); }

std::string ResizeImage::describe() const {
  return "ResizeImage(" + imageProvider_->describe() + ", " + sideText(width_) + " x " +
         sideText(height_) + (policy_ == ResizeImagePolicy::cover ? ", cover)" : ", fit)");
}

}  // namespace ui
