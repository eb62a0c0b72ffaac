#include "platform/ui/painting/image_codec.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/imagekit/frame_reader.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/image_downsampler.hpp"
#include "platform/imagekit/image_format.hpp"
#include "platform/imagekit/image_size.hpp"
#include "platform/imagekit/loaded_coder.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/painting/image_decode_budget.hpp"

namespace ui {

namespace {

// The toolkit decodes PNG, JPEG, GIF and WebP: the library's default coders and WebP. The
// library's shared manager keeps its own defaults for its other users.
const imagekit::ImageCodersManager& coders() {
  static const imagekit::ImageCodersManager* manager = [] {
    auto* made = new imagekit::ImageCodersManager();
    for (auto& coder : imagekit::ImageCodersManager::defaultCoders())
      made->addCoder(std::move(coder));
    made->addCoder(imagekit::loadedWebPCoder());
    return made;
  }();
  return *manager;
}

ImageDecoder& decoderSlot() {
  static ImageDecoder d;
  return d;
}

std::shared_ptr<const Bitmap> toBitmap(imagekit::Bitmap&& frame) {
  const int width = frame.width();
  const int height = frame.height();
  // Made ready to draw here, on the thread that decodes, in the decoder's own buffer: a frame
  // neither converts it nor keeps a second copy.
  return Bitmap::premultiplied(width, height, std::move(frame).takePixels());
}

// A picture's own size and the box it is decoded to.
struct Resize {
  imagekit::ImageSize source;
  imagekit::PixelBox box;
};

// The box the chosen size makes of the picture in the bytes; none when it keeps its own size (no
// choice, a size it already fits in, or a header the coders will have to judge).
std::optional<Resize> resizeFor(std::span<const std::uint8_t> bytes,
                                const TargetImageSizeCallback& getTargetSize) {
  if (!getTargetSize) return std::nullopt;
  const std::optional<imagekit::ImageSize> source = imagekit::readImageSize(bytes);
  if (!source) return std::nullopt;
  const TargetImageSize target = getTargetSize(source->width, source->height);
  const double width = source->width;
  const double height = source->height;
  const auto factor = [](const std::optional<int>& side, double own) {
    return side ? std::max(*side, 1) / own : INFINITY;
  };
  const double s = std::min(factor(target.width, width), factor(target.height, height));
  if (!(s < 1)) return std::nullopt;
  // Rounded up, so the coders' fit keeps at least the size asked for.
  const auto side = [s](double own) { return std::max(1, static_cast<int>(std::ceil(own * s))); };
  return Resize{*source, {side(width), side(height), imagekit::BoxFit::fit}};
}

class FrameReaderCodec final : public Codec {
 public:
  // Each frame brought to the box, when there is one.
  explicit FrameReaderCodec(std::unique_ptr<imagekit::FrameReader> reader,
                            std::optional<Resize> resize = std::nullopt)
      : reader_(std::move(reader)), resize_(resize) {}

  int frameCount() const override {
    return static_cast<int>(
        std::min<std::size_t>(reader_->frameCount(), std::numeric_limits<int>::max()));
  }

  int repetitionCount() const override {
    // The library counts plays, 0 meaning without end.
    const int plays = reader_->loopCount();
    return plays == 0 ? -1 : plays - 1;
  }

  runtime::Future<FrameInfo> getNextFrame() override {
    try {
      imagekit::ImageFrame frame = reader_->nextFrame();
      FrameInfo info;
      info.duration =
          reader_->frameCount() > 1 ? playedFrameDuration(frame.duration) : runtime::Duration{0};
      info.image =
          toBitmap(resize_ ? imagekit::downsampledToBox(std::move(frame.bitmap), resize_->box)
                           : std::move(frame.bitmap));
      return runtime::Future<FrameInfo>::value(std::move(info));
    } catch (...) {
      return runtime::Future<FrameInfo>::error(std::current_exception());
    }
  }

  int intrinsicWidth() const override { return resize_ ? resize_->source.width : 0; }

 private:
  std::unique_ptr<imagekit::FrameReader> reader_;
  std::optional<Resize> resize_;
};

class SingleFrameCodec final : public Codec {
 public:
  explicit SingleFrameCodec(std::shared_ptr<const Bitmap> image, int intrinsicWidth = 0)
      : image_(std::move(image)), intrinsicWidth_(intrinsicWidth) {}
  int frameCount() const override { return 1; }
  int repetitionCount() const override { return 0; }
  runtime::Future<FrameInfo> getNextFrame() override {
    return runtime::Future<FrameInfo>::value(FrameInfo{image_, runtime::Duration{0}});
  }
  int intrinsicWidth() const override { return intrinsicWidth_; }

 private:
  std::shared_ptr<const Bitmap> image_;
  int intrinsicWidth_;
};

// The first frame, brought to the box when there is one.
std::shared_ptr<const Bitmap> decodeStill(std::span<const std::uint8_t> bytes,
                                          const std::optional<Resize>& resize) {
  imagekit::DecodeOptions options;
  // One picture is shown; the other frames of an animation would only cost memory.
  options.firstFrameOnly = true;
  imagekit::Image image =
      resize ? coders().decodeToBox(bytes, options, resize->box) : coders().decode(bytes, options);
  std::vector<imagekit::ImageFrame> frames = std::move(image).takeFrames();
  return toBitmap(std::move(frames.front().bitmap));
}

}  // namespace

ImageDecoder setImageDecoder(ImageDecoder d) {
  auto old = std::move(decoderSlot());
  decoderSlot() = std::move(d);
  return old;
}

runtime::Duration playedFrameDuration(runtime::Duration declared) {
  return declared < kMinimumFrameDuration ? kDefaultFrameDuration : declared;
}

std::shared_ptr<const Bitmap> decodeImage(std::span<const std::uint8_t> bytes,
                                          const TargetImageSizeCallback& getTargetSize) {
  return decodeStill(bytes, resizeFor(bytes, getTargetSize));
}

runtime::Future<std::shared_ptr<const Bitmap>> decodeImageBytes(
    const std::vector<std::uint8_t>& bytes) {
  using Result = runtime::Future<std::shared_ptr<const Bitmap>>;
  try {
    ImageDecoder decoder = decoderSlot();
    std::shared_ptr<const Bitmap> b = decoder ? decoder(bytes) : decodeImage(bytes);
    if (!b) throw runtime::StateError("the image could not be decoded");
    return Result::value(std::move(b));
  } catch (...) {
    return Result::error(std::current_exception());
  }
}

CodecPtr singleFrameCodec(std::shared_ptr<const Bitmap> image) {
  if (!image) throw runtime::ArgumentError("a codec needs a picture");
  return std::make_shared<SingleFrameCodec>(std::move(image));
}

runtime::Future<CodecPtr> instantiateImageCodec(
    std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
  return instantiateImageCodecWithSize(std::move(bytes), {});
}

runtime::Future<CodecPtr> instantiateImageCodecWithSize(
    std::shared_ptr<const std::vector<std::uint8_t>> bytes,
    const TargetImageSizeCallback& getTargetSize) {
  try {
    if (!bytes) throw runtime::ArgumentError("no image bytes to decode");
    // A copy, so a decoder that replaces itself while running stays alive until it returns.
    if (ImageDecoder decoder = decoderSlot()) {
      std::shared_ptr<const Bitmap> image = decoder(*bytes);
      if (!image) throw runtime::StateError("the image could not be decoded");
      return runtime::Future<CodecPtr>::value(singleFrameCodec(std::move(image)));
    }
    const std::optional<Resize> resize = resizeFor(*bytes, getTargetSize);
    const std::optional<imagekit::ImageSize> source =
        resize ? std::optional(resize->source) : imagekit::readImageSize(*bytes);
    if (source && !source->mayAnimate) {
      // A still picture is decoded on a worker, to its box or at its own size, so that no frame
      // waits for it; the bytes go with the decode.
      const imagekit::ImageFormat format = imagekit::detectFormat(*bytes);
      const std::uint64_t working =
          resize ? decodeWorkingBytes(*source, format, resize->box.width, resize->box.height)
                 : decodeWorkingBytes(*source, format);
      const int intrinsicWidth = resize ? resize->source.width : 0;
      return decodeInBackground<CodecPtr>(working, [bytes, resize, intrinsicWidth]() -> CodecPtr {
        return std::make_shared<SingleFrameCodec>(decodeStill(*bytes, resize), intrinsicWidth);
      });
    }
    // Animations read their frames as they play; data whose header is not read here fails (or
    // decodes) as the coders judge it.
    CodecPtr codec =
        std::make_shared<FrameReaderCodec>(coders().readFrames(std::move(bytes)), resize);
    return runtime::Future<CodecPtr>::value(std::move(codec));
  } catch (...) {
    return runtime::Future<CodecPtr>::error(std::current_exception());
  }
}

}  // namespace ui
