#pragma once
// An image by asset name (from the environment's asset catalog) or from a bitmap. Not resizable
// it has its picture's size in points; resizable it fills what it is offered, or keeps its aspect
// ratio when one is asked for (fit: the largest size inside the offer; fill: the offer covered,
// the picture cut at its edges). In template mode its opaque pixels take the foreground colour.
// A missing asset draws nothing; a redacted image draws a rounded placeholder shape.
#include <memory>
#include <optional>
#include <string>

#include "platform/imagekit/bitmap.hpp"
#include "platform/ui/painting/bitmap.hpp"
#include "platform/viewkit/edge_insets.hpp"
#include "platform/viewkit/view.hpp"

namespace viewkit {

enum class ContentMode { fit, fill };

struct Image : View<Image> {
  enum class TemplateRenderingMode { original, template_ };

  std::optional<std::string> name = {};
  std::shared_ptr<const ui::Bitmap> bitmap = {};
  double scale = 1;
  bool isResizable = false;
  TemplateRenderingMode mode = TemplateRenderingMode::original;
  std::optional<ContentMode> contentMode = {};
  // Width over height; none: the picture's own.
  std::optional<double> aspect = {};
  // Resizable with caps: the corners keep their size, edges and centre stretch (nine slices; in
  // the original rendering mode, with no aspect ratio asked for).
  std::optional<EdgeInsets> capInsets = {};

  static Image named(std::string assetName);
  static Image fromBitmap(std::shared_ptr<const ui::Bitmap> pixels, double scale = 1);
  // The image library's pixels made drawable without a copy: premultiplied in their own buffer,
  // which moves over. Made once per picture and shared by every image view that shows it, so
  // rebuilding views costs no pixels.
  static std::shared_ptr<const ui::Bitmap> drawablePixels(imagekit::Bitmap pixels);

  Image resizable() const;
  // Resizable, stretched with caps of these points (see capInsets).
  Image resizable(EdgeInsets caps) const;
  Image renderingMode(TemplateRenderingMode m) const;
  Image aspectRatio(std::optional<double> ratio, ContentMode m) const;
  Image scaledToFit() const { return aspectRatio(std::nullopt, ContentMode::fit); }
  Image scaledToFill() const { return aspectRatio(std::nullopt, ContentMode::fill); }

  ui::WidgetPtr build(const ViewContext& context) const;
};

}  // namespace viewkit
