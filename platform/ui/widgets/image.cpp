#include "platform/ui/widgets/image.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/painting/image_cache.hpp"
#include "platform/ui/painting/resize_image.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/ticker_mode.hpp"

namespace ui {

std::unique_ptr<RenderObject> RawImage::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderImage>(RenderImage::Config{
      image, width, height, scale, color, colorBlendMode, fit, alignment, filterQuality});
}

void RawImage::updateRenderObject(BuildContext&, RenderObject& r) const {
  static_cast<RenderImage&>(r).setConfig(
      {image, width, height, scale, color, colorBlendMode, fit, alignment, filterQuality});
}

std::shared_ptr<const Image> Image::bitmap(BitmapPtr b, ImageArgs a) {
  a.image = std::make_shared<BitmapImage>(std::move(b), a.scale);
  a.scale = 1.0;
  return make<Image>(std::move(a));
}

std::shared_ptr<const Image> Image::memory(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                           ImageArgs a) {
  a.image = std::make_shared<MemoryImage>(std::move(bytes), a.scale);
  a.scale = 1.0;
  return make<Image>(std::move(a));
}

std::shared_ptr<const Image> Image::asset(std::string name, ImageArgs a) {
  a.image = std::make_shared<AssetImage>(std::move(name), a.scale);
  a.scale = 1.0;
  return make<Image>(std::move(a));
}

namespace {

bool sameProvider(const ImageProviderPtr& a, const ImageProviderPtr& b) {
  return a == b || (a && b && a->equals(*b));
}

// Sides past this many pixels are no box to decode a picture to.
constexpr double kMaxDecodeSide = 1 << 16;

// The provider of the picture as drawn in a box of the constraints: its bytes decoded at the
// pixels the box shows of it. A picture already decoded, one resized by the caller, a screen
// without a known pixel ratio, and a fit that draws the picture at its own size keep it.
ImageProviderPtr providerForBox(const Image& w, const BoxConstraints& constraints, double ratio) {
  const ImageProviderPtr& provider = w.image;
  if (!provider || !(ratio > 0) || dynamic_cast<const BitmapImage*>(provider.get()) ||
      dynamic_cast<const ResizeImage*>(provider.get()))
    return provider;
  const BoxFit fit = w.fit.value_or(BoxFit::scaleDown);
  if (fit == BoxFit::none) return provider;
  const BoxConstraints c = BoxConstraints::tightFor(w.width, w.height).enforce(constraints);
  const auto pixels = [ratio](double side) -> std::optional<int> {
    const double p = std::ceil(side * ratio - 1e-9);
    if (!(p < kMaxDecodeSide)) return std::nullopt;
    return std::max(1, static_cast<int>(p));
  };
  if (c.isTight()) {
    const std::optional<int> width = pixels(c.maxWidth);
    const std::optional<int> height = pixels(c.maxHeight);
    switch (fit) {
      case BoxFit::cover:
      case BoxFit::fill:
        return ResizeImage::resizeIfNeeded(provider, width, height, ResizeImagePolicy::cover);
      case BoxFit::fitWidth:
        return ResizeImage::resizeIfNeeded(provider, width, std::nullopt);
      case BoxFit::fitHeight:
        return ResizeImage::resizeIfNeeded(provider, std::nullopt, height);
      default:
        return ResizeImage::resizeIfNeeded(provider, width, height);
    }
  }
  // Loose: the image's box lies within the largest size. A picture fitted inside its box shows
  // within it too; one that fills or covers its box does as well while no least size holds the
  // box off the picture's own aspect.
  const bool inside = fit == BoxFit::contain || fit == BoxFit::scaleDown;
  if (!inside && (c.minWidth > 0 || c.minHeight > 0)) return provider;
  return ResizeImage::resizeIfNeeded(provider, pixels(c.maxWidth), pixels(c.maxHeight));
}

class ImageState : public State<Image> {
 public:
  void didChangeDependencies() override {
    // A subtree whose tickers are off (a covered route) holds its animations still.
    animate_ = TickerMode::of(context());
    listen();
  }
  void didUpdateWidget(const Image& old) override {
    // Another provider's picture shows nothing until its own is there.
    if (!sameProvider(old.image, widget().image)) drop();
  }
  void dispose() override { drop(); }

  WidgetPtr build(BuildContext& context) override {
    const MediaQueryData* media = MediaQuery::maybeOf(context);
    const double ratio = media ? media->devicePixelRatio : 0;
    // The box is known at layout: the picture is asked for then, at its size.
    return make<LayoutBuilder>({.builder = [this, ratio](BuildContext& c, const BoxConstraints& b) {
      return buildInBox(c, b, ratio);
    }});
  }

 private:
  WidgetPtr buildInBox(BuildContext& context, const BoxConstraints& constraints, double ratio) {
    const auto& w = widget();
    resolve(providerForBox(w, constraints, ratio));
    BitmapPtr bitmap = handle_ ? handle_->bitmap() : nullptr;
    std::exception_ptr error = handle_ ? handle_->error() : nullptr;
    if (error && w.errorBuilder) return w.errorBuilder(context, error);
    const double imageScale = handle_ && bitmap ? handle_->scale()
                              : w.image         ? w.image->imageScale()
                                                : 1.0;
    return make<RawImage>({.image = bitmap,
                           .width = w.width,
                           .height = w.height,
                           .scale = w.scale * imageScale,
                           .color = w.color,
                           .colorBlendMode = w.colorBlendMode,
                           .fit = w.fit,
                           .alignment = w.alignment,
                           .filterQuality = w.filterQuality});
  }

  void resolve(const ImageProviderPtr& provider) {
    if (!provider) {
      drop();
      return;
    }
    if (requested_ && sameProvider(requested_, provider)) return;
    requested_ = provider;
    // The new hold first, so an image shared by both stays in the cache meanwhile.
    std::unique_ptr<ImageHandle> next = ImageCache::instance().resolve(
        provider, whileMounted([this](const BitmapPtr&, std::exception_ptr) {
          adoptPending();
          setState();
        }),
        static_cast<bool>(widget().errorBuilder));
    if (next->isCompleted() || !handle_ || !handle_->bitmap()) {
      show(std::move(next));
      pending_.reset();
    } else {
      // The same picture at another size: the one on screen stays until the new one is there.
      pending_ = std::move(next);
    }
  }

  void adoptPending() {
    if (pending_ && pending_->isCompleted()) show(std::move(pending_));
  }

  void show(std::unique_ptr<ImageHandle> handle) {
    frames_.reset();
    handle_ = std::move(handle);
    listen();
  }

  void drop() {
    frames_.reset();
    pending_.reset();
    handle_.reset();
    requested_ = nullptr;
  }

  // Listening to the image's frames is what plays an animation.
  void listen() {
    if (!handle_ || !animate_) {
      frames_.reset();
      return;
    }
    if (!frames_) frames_ = handle_->listenFrames(whileMounted([this] { setState(); }));
  }

  ImageProviderPtr requested_;
  std::unique_ptr<ImageHandle> handle_;
  std::unique_ptr<ImageHandle> pending_;
  ListenerHandle frames_;
  bool animate_ = false;
};

}  // namespace

std::unique_ptr<StateBase> Image::createState() const { return std::make_unique<ImageState>(); }

}  // namespace ui
