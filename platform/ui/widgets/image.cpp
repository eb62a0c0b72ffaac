#include "platform/ui/widgets/image.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/widgets/basic.hpp"

namespace ui {

namespace {
ImageDecoder& decoderSlot() {
  static ImageDecoder d;
  return d;
}
AssetLoader& loaderSlot() {
  static AssetLoader l;
  return l;
}
runtime::Future<BitmapPtr> decode(const std::vector<std::uint8_t>& bytes) {
  if (!decoderSlot())
    return runtime::Future<BitmapPtr>::error(runtime::StateError("no image decoder is installed"));
  try {
    auto b = decoderSlot()(bytes);
    if (!b) throw runtime::StateError("the image could not be decoded");
    return runtime::Future<BitmapPtr>::value(std::move(b));
  } catch (...) {
    return runtime::Future<BitmapPtr>::error(std::current_exception());
  }
}
}  // namespace

ImageDecoder setImageDecoder(ImageDecoder d) {
  auto old = std::move(decoderSlot());
  decoderSlot() = std::move(d);
  return old;
}

AssetLoader setAssetLoader(AssetLoader l) {
  auto old = std::move(loaderSlot());
  loaderSlot() = std::move(l);
  return old;
}

runtime::Future<BitmapPtr> BitmapImage::load() const {
  if (!bitmap_)
    return runtime::Future<BitmapPtr>::error(
        runtime::ArgumentError("BitmapImage without a bitmap"));
  return runtime::Future<BitmapPtr>::value(bitmap_);
}

bool BitmapImage::equals(const ImageProvider& other) const {
  auto* o = dynamic_cast<const BitmapImage*>(&other);
  return o && o->bitmap_ == bitmap_;
}

runtime::Future<BitmapPtr> MemoryImage::load() const {
  if (!bytes_)
    return runtime::Future<BitmapPtr>::error(runtime::ArgumentError("MemoryImage without bytes"));
  return decode(*bytes_);
}

bool MemoryImage::equals(const ImageProvider& other) const {
  auto* o = dynamic_cast<const MemoryImage*>(&other);
  return o && o->bytes_ == bytes_;
}

runtime::Future<BitmapPtr> AssetImage::load() const {
  if (!loaderSlot())
    return runtime::Future<BitmapPtr>::error(runtime::StateError("no asset loader is installed"));
  runtime::Completer<BitmapPtr> done;
  loaderSlot()(name_).onComplete(
      [done](const std::vector<std::uint8_t>* bytes, std::exception_ptr error) {
        if (error) {
          done.completeError(error);
          return;
        }
        decode(*bytes).onComplete([done](const BitmapPtr* b, std::exception_ptr e) {
          if (e) {
            done.completeError(e);
          } else {
            done.complete(*b);
          }
        });
      });
  return done.future();
}

bool AssetImage::equals(const ImageProvider& other) const {
  auto* o = dynamic_cast<const AssetImage*>(&other);
  return o && o->name_ == name_;
}

std::unique_ptr<RenderObject> RawImage::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderImage>(RenderImage::Config{
      image, width, height, scale, color, colorBlendMode, fit, alignment, filterQuality});
}

void RawImage::updateRenderObject(BuildContext&, RenderObject& r) const {
  static_cast<RenderImage&>(r).setConfig(
      {image, width, height, scale, color, colorBlendMode, fit, alignment, filterQuality});
}

std::shared_ptr<const Image> Image::bitmap(BitmapPtr b, ImageArgs a) {
  a.image = std::make_shared<BitmapImage>(std::move(b));
  return make<Image>(std::move(a));
}

std::shared_ptr<const Image> Image::memory(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                           ImageArgs a) {
  a.image = std::make_shared<MemoryImage>(std::move(bytes));
  return make<Image>(std::move(a));
}

std::shared_ptr<const Image> Image::asset(std::string name, ImageArgs a) {
  a.image = std::make_shared<AssetImage>(std::move(name));
  return make<Image>(std::move(a));
}

namespace {

class ImageState : public State<Image> {
 public:
  void initState() override { resolve(); }
  void didUpdateWidget(const Image& old) override {
    bool same = old.image == widget().image ||
                (old.image && widget().image && old.image->equals(*widget().image));
    if (!same) resolve();
  }
  void dispose() override { *alive_ = false; }

  WidgetPtr build(BuildContext& context) override {
    const auto& w = widget();
    if (error_ && w.errorBuilder) return w.errorBuilder(context, error_);
    return make<RawImage>({.image = bitmap_,
                           .width = w.width,
                           .height = w.height,
                           .scale = w.scale,
                           .color = w.color,
                           .colorBlendMode = w.colorBlendMode,
                           .fit = w.fit,
                           .alignment = w.alignment,
                           .filterQuality = w.filterQuality});
  }

 private:
  void resolve() {
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
    bitmap_.reset();
    error_ = nullptr;
    const auto& provider = widget().image;
    if (!provider) return;
    std::weak_ptr<bool> alive = alive_;
    std::string what = provider->describe();
    provider->load().onComplete([this, alive, what](const BitmapPtr* b, std::exception_ptr e) {
      auto a = alive.lock();
      if (!a || !*a) return;  // disposed, or asked for another image meanwhile
      if (e) {
        reportError({e, "image resource service", "resolving " + what});
        setState([&] { error_ = e; });
      } else {
        setState([&] { bitmap_ = *b; });
      }
    });
  }

  BitmapPtr bitmap_;
  std::exception_ptr error_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<StateBase> Image::createState() const { return std::make_unique<ImageState>(); }

}  // namespace ui
