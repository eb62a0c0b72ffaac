/*
 * Declares a leaf box that measures itself from a bitmap, its scale and optional fixed dimensions.
 * Real layout, dry layout and the four intrinsic queries all go through sizeFor, so they cannot
 * disagree for the same constraints. The bitmap is held by shared pointer, which keeps it alive as
 * long as the config does.
 */
#pragma once
// Draws a decoded bitmap fitted into its box.
#include <memory>
#include <optional>

#include "platform/ui/painting/alignment.hpp"
#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui/painting/box_fit.hpp"
#include "platform/ui/rendering/render_box.hpp"

namespace ui {

class RenderImage : public RenderBox {
 public:
  struct Config {
    std::shared_ptr<const Bitmap> image = {};
    std::optional<double> width = {};
    std::optional<double> height = {};
    // Bitmap pixels per layout unit: 200 pixels at scale 2 measure 100 units.
    double scale = 1.0;
    std::optional<Color> color = {};
    BlendMode colorBlendMode = BlendMode::srcIn;
    std::optional<BoxFit> fit = {};
    Alignment alignment = Alignment::center();
    FilterQuality filterQuality = FilterQuality::low;
    // The same picture object: pictures never change.
    bool operator==(const Config&) const = default;
  };
  explicit RenderImage(Config c) : config_(std::move(c)) {}
  const Config& config() const { return config_; }
  void setConfig(Config c);
  void performLayout() override { setSize(sizeFor(constraints())); }
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  // The whole box takes hits, including where the bitmap is transparent or there is none.
  bool hitTestSelf(Offset) override { return true; }
  Size computeDryLayout(const BoxConstraints& c) const override { return sizeFor(c); }
  // The infinite width leaves that axis open, so the answer follows from the height and the
  // bitmap. Minimum and maximum are the same, as an image has one natural size.
  double computeMinIntrinsicWidth(double h) const override {
    return sizeFor(BoxConstraints::tightForFinite(kInfinity, h)).width;
  }
  double computeMaxIntrinsicWidth(double h) const override {
    return sizeFor(BoxConstraints::tightForFinite(kInfinity, h)).width;
  }
  double computeMinIntrinsicHeight(double w) const override {
    return sizeFor(BoxConstraints::tightForFinite(w, kInfinity)).height;
  }
  double computeMaxIntrinsicHeight(double w) const override {
    return sizeFor(BoxConstraints::tightForFinite(w, kInfinity)).height;
  }

 private:
  Size sizeFor(const BoxConstraints& c) const;
  Config config_;
};

// Paints an image into a rectangle by the fit and alignment rules.
void paintImage(Canvas& canvas, const Rect& rect, const std::shared_ptr<const Bitmap>& image,
                double scale, std::optional<BoxFit> fit, Alignment alignment,
                const std::optional<ColorFilter>& filter, FilterQuality quality);

}  // namespace ui
