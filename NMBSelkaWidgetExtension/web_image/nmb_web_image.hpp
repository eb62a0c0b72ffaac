#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/foundation/url.hpp"
#include "platform/imagekit/image_downsampler.hpp"
#include "platform/viewkit/edge_insets.hpp"
#include "platform/viewkit/image.hpp"
#include "platform/viewkit/view.hpp"

namespace selka {

enum class ResizingMode { tile, stretch };

// A step that changes the image view before it is shown.
using ImageConfiguration = std::function<viewkit::Image(viewkit::Image)>;

// The view of an image at a web URL. It owns one ImageLoader per place in the view tree (kept
// while the view value is rebuilt); until the image is there it shows an empty image with the
// same configurations and, once that has appeared, asks the loader for its one attempt.
struct NMBWebImage : viewkit::View<NMBWebImage> {
  std::optional<foundation::URL> url;
  std::vector<ImageConfiguration> configurations;
  // The box the picture is drawn into, in points, and how: the picture is decoded to that many
  // pixels at the display's scale. None: the loader's default box.
  std::optional<ui::Size> drawnSize;
  imagekit::BoxFit drawnFit = imagekit::BoxFit::fill;

  explicit NMBWebImage(std::optional<foundation::URL> url) : url(std::move(url)) {}

  // One more step: resizable. The view platform stretches the whole picture: cap insets and
  // tiling are not drawn (every caller passes no insets and stretch).
  NMBWebImage resizable(viewkit::EdgeInsets capInsets = {},
                        ResizingMode resizingMode = ResizingMode::stretch) const;
  // One more step: the rendering mode (none keeps the image's own).
  NMBWebImage renderingMode(std::optional<viewkit::Image::TemplateRenderingMode> mode) const;

  // The box it is drawn into (see drawnSize).
  NMBWebImage drawnAt(ui::Size size, imagekit::BoxFit fit) const;

  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace selka
