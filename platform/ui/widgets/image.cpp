#include "platform/ui/widgets/image.hpp"

#include "platform/ui/painting/image_cache.hpp"
#include "platform/ui/widgets/basic.hpp"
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

class ImageState : public State<Image> {
 public:
  void initState() override { resolve(); }
  void didChangeDependencies() override {
    // A subtree whose tickers are off (a covered route) holds its animations still.
    animate_ = TickerMode::of(context());
    listen();
  }
  void didUpdateWidget(const Image& old) override {
    if (!sameProvider(old.image, widget().image)) resolve();
  }
  void dispose() override {
    frames_.reset();
    handle_.reset();
  }

  WidgetPtr build(BuildContext& context) override {
    const auto& w = widget();
    BitmapPtr bitmap = handle_ ? handle_->bitmap() : nullptr;
    std::exception_ptr error = handle_ ? handle_->error() : nullptr;
    if (error && w.errorBuilder) return w.errorBuilder(context, error);
    double scale = w.scale * (w.image ? w.image->imageScale() : 1.0);
    return make<RawImage>({.image = bitmap,
                           .width = w.width,
                           .height = w.height,
                           .scale = scale,
                           .color = w.color,
                           .colorBlendMode = w.colorBlendMode,
                           .fit = w.fit,
                           .alignment = w.alignment,
                           .filterQuality = w.filterQuality});
  }

 private:
  void resolve() {
    // The new hold first, so an image shared by both stays in the cache meanwhile.
    std::unique_ptr<ImageHandle> next;
    if (const auto& provider = widget().image) {
      next = ImageCache::instance().resolve(
          provider, whileMounted([this](const BitmapPtr&, std::exception_ptr) { setState(); }),
          static_cast<bool>(widget().errorBuilder));
    }
    frames_.reset();
    handle_ = std::move(next);
    listen();
  }

  // Listening to the image's frames is what plays an animation.
  void listen() {
    if (!handle_ || !animate_) {
      frames_.reset();
      return;
    }
    if (!frames_) frames_ = handle_->listenFrames(whileMounted([this] { setState(); }));
  }

  std::unique_ptr<ImageHandle> handle_;
  ListenerHandle frames_;
  bool animate_ = false;
};

}  // namespace

std::unique_ptr<StateBase> Image::createState() const { return std::make_unique<ImageState>(); }

}  // namespace ui
