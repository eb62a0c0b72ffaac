#pragma once
// Another provider's image decoded at the size it is drawn at, so that a camera-sized picture in
// a small box costs the box's pixels, not the file's.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/ui/painting/image_provider.hpp"

namespace ui {

// How a ResizeImage brings a picture to its width and height (pixels). The aspect is kept, the
// picture is never cut and never made larger.
enum class ResizeImagePolicy {
  fit,    // inside the width and height; a side left unset does not bound it
  cover,  // the smallest size that covers the width and height; a side left unset is not covered
};

// Equal to another when their providers are equal and they ask for the same size by the same
// policy: the image cache keeps a picture once for each size it is drawn at. The images it
// loads keep the room of the picture's own size (their scale takes the share decoded), so a
// layout does not change with the size they are decoded at.
class ResizeImage final : public ImageProvider {
 public:
  ResizeImage(ImageProviderPtr imageProvider, std::optional<int> width, std::optional<int> height,
              ResizeImagePolicy policy = ResizeImagePolicy::fit);
  // The provider resized when a width or a height is set, else the provider itself.
  static ImageProviderPtr resizeIfNeeded(ImageProviderPtr imageProvider, std::optional<int> width,
                                         std::optional<int> height,
                                         ResizeImagePolicy policy = ResizeImagePolicy::fit);

  const ImageProviderPtr& imageProvider() const { return imageProvider_; }
  std::optional<int> width() const { return width_; }
  std::optional<int> height() const { return height_; }
  ResizeImagePolicy policy() const { return policy_; }

  // The size the picture is decoded at, from its own.
  TargetImageSize targetSize(int intrinsicWidth, int intrinsicHeight) const;

  // The first picture of loadImage.
  runtime::Future<BitmapPtr> load() const override;
  // The other provider's image, its bytes decoded at the size.
  ImageStreamCompleterPtr loadImage(const ImageDecoderCallback& decode) const override;
  bool equals(const ImageProvider& other) const override;
  std::size_t keyHash() const override;
  double imageScale() const override;
  std::string describe() const override;

 private:
  ImageProviderPtr imageProvider_;
  std::optional<int> width_;
  std::optional<int> height_;
  ResizeImagePolicy policy_;
};

}  // namespace ui
