#pragma once
// Images: RawImage for a bitmap at hand, and Image which resolves a provider through the image
// cache and shows the result (or an error widget).
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/rendering/render_image.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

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
  // Device pixels per logical pixel, on top of the provider's own imageScale(). Image::memory
  // and Image::asset hand it to the provider they make instead.
  double scale = 1.0;
  std::optional<Color> color = {};
  BlendMode colorBlendMode = BlendMode::srcIn;
  std::optional<BoxFit> fit = {};
  Alignment alignment = Alignment::center();
  FilterQuality filterQuality = FilterQuality::low;
  // Shown when the image fails to load (none: an empty box of the image's size). An image with
  // one handles its failure: the error is not reported on its account.
  std::function<WidgetPtr(BuildContext&, std::exception_ptr)> errorBuilder = {};
  std::optional<std::string> semanticLabel = {};
};
// While its image loads, and after a failure without an error builder, an Image is an empty box
// of the given width and height. A new provider that is not equal to the old one shows nothing
// until its own image is there; an equal one keeps the image. An animated image plays while the
// Image is shown and its tickers are on (TickerMode).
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
