#pragma once
// Images: providers that resolve to decoded pixels, RawImage for a bitmap at hand, and Image
// which resolves a provider and shows the result (or an error widget).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/future.hpp"
#include "platform/ui/rendering/render_image.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

using BitmapPtr = std::shared_ptr<const Bitmap>;

class ImageProvider {
 public:
  virtual ~ImageProvider() = default;
  virtual runtime::Future<BitmapPtr> load() const = 0;
  // Providers that would load the same image.
  virtual bool equals(const ImageProvider& other) const = 0;
  virtual std::string describe() const = 0;
};
using ImageProviderPtr = std::shared_ptr<const ImageProvider>;

// Decoding bytes and reading assets are installed by the layers that can do them.
using ImageDecoder = std::function<BitmapPtr(const std::vector<std::uint8_t>& bytes)>;
using AssetLoader =
    std::function<runtime::Future<std::vector<std::uint8_t>>(const std::string& name)>;
ImageDecoder setImageDecoder(ImageDecoder decoder);
AssetLoader setAssetLoader(AssetLoader loader);

// An image already decoded.
class BitmapImage final : public ImageProvider {
 public:
  explicit BitmapImage(BitmapPtr bitmap) : bitmap_(std::move(bitmap)) {}
  runtime::Future<BitmapPtr> load() const override;
  bool equals(const ImageProvider& other) const override;
  std::string describe() const override { return "BitmapImage"; }

 private:
  BitmapPtr bitmap_;
};

// Encoded bytes, decoded by the installed decoder.
class MemoryImage final : public ImageProvider {
 public:
  explicit MemoryImage(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
      : bytes_(std::move(bytes)) {}
  runtime::Future<BitmapPtr> load() const override;
  bool equals(const ImageProvider& other) const override;
  std::string describe() const override { return "MemoryImage"; }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

// An image of the app's asset bundle, read by the installed loader and decoded.
class AssetImage final : public ImageProvider {
 public:
  explicit AssetImage(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  runtime::Future<BitmapPtr> load() const override;
  bool equals(const ImageProvider& other) const override;
  std::string describe() const override { return "AssetImage(\"" + name_ + "\")"; }

 private:
  std::string name_;
};

struct RawImageArgs {
  KeyPtr key = {};
  BitmapPtr image = {};
  std::optional<double> width = {};
  std::optional<double> height = {};
  double scale = 1.0;
  std::optional<Color> color = {};
  BlendMode colorBlendMode = BlendMode::srcIn;
  std::optional<BoxFit> fit = {};
  Alignment alignment = Alignment::center();
  FilterQuality filterQuality = FilterQuality::low;
};
class RawImage : public WidgetWith<LeafRenderObjectWidget, RawImageArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct ImageArgs {
  KeyPtr key = {};
  ImageProviderPtr image = {};
  std::optional<double> width = {};
  std::optional<double> height = {};
  double scale = 1.0;
  std::optional<Color> color = {};
  BlendMode colorBlendMode = BlendMode::srcIn;
  std::optional<BoxFit> fit = {};
  Alignment alignment = Alignment::center();
  FilterQuality filterQuality = FilterQuality::low;
  // Shown when the image fails to load (none: an empty box of the image's size).
  std::function<WidgetPtr(BuildContext&, std::exception_ptr)> errorBuilder = {};
  std::optional<std::string> semanticLabel = {};
};
class Image : public WidgetWith<StatefulWidget, ImageArgs> {
 public:
  using WidgetWith::WidgetWith;
  static std::shared_ptr<const Image> bitmap(BitmapPtr bitmap, ImageArgs args = {});
  static std::shared_ptr<const Image> memory(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                             ImageArgs args = {});
  static std::shared_ptr<const Image> asset(std::string name, ImageArgs args = {});
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
