#pragma once
// A Canvas that draws anti-aliased pixels with cairo. User space is in logical pixels: the
// context it is given may already scale to device pixels (RasterSurface does that).
//
// What it cannot show is skipped rather than failing: non-finite geometry, empty shapes, and
// everything under a transform that cannot be inverted (a zero scale) until the matching restore.
// Paragraphs of the Pango engine are drawn with their own glyphs; those of other engines (the
// fixed-metrics one) get a real glyph centred in each cell the engine measured.
#include <memory>
#include <optional>

#include "platform/ui/painting/canvas.hpp"

typedef struct _cairo cairo_t;

namespace ui {

namespace raster {
class BackgroundMap;
struct LayerPlan;
class TileClearance;
}  // namespace raster
class FrameCompositor;

class CairoCanvas final : public Canvas {
 public:
  // Draws on cr, which it references for its own lifetime. The save count starts at 0. On an
  // ARGB32 image target, with heldBackPixels, whole-pixel fills and copies are held back and done
  // straight on the pixels when something else draws (the same pixels as cairo's; nothing else
  // may draw on the target meanwhile but through this canvas or after context()). With a
  // clearance, the target is a new offscreen whose memory is not cleared yet: each of its tiles
  // is cleared to transparent before drawing first reaches it (read only the cleared ones), and a
  // curved shape filled with one colour where nothing was drawn yet is copied from the pixels the
  // same fill drew before.
  explicit CairoCanvas(cairo_t* cr, bool heldBackPixels = true,
                       raster::TileClearance* clearance = nullptr);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  void save() override;
  void saveLayer(const std::optional<Rect>& bounds, const Paint& paint) override;
  void restore() override;
  int getSaveCount() const override;
  void translate(double dx, double dy) override;
  void scale(double sx, double sy) override;
  void rotate(double radians) override;
  void transform(const Matrix4& matrix) override;
  void clipRect(const Rect& rect, ClipOp op = ClipOp::intersect, bool antiAlias = true) override;
  void clipRRect(const RRect& rrect, bool antiAlias = true) override;
  void clipPath(const Path& path, bool antiAlias = true) override;
  std::optional<Rect> localClipBounds() const override;
  void drawColor(Color color, BlendMode mode) override;
  void drawRect(const Rect& rect, const Paint& paint) override;
  void drawRRect(const RRect& rrect, const Paint& paint) override;
  void drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) override;
  void drawOval(const Rect& rect, const Paint& paint) override;
  void drawCircle(Offset center, double radius, const Paint& paint) override;
  void drawLine(Offset p1, Offset p2, const Paint& paint) override;
  void drawArc(const Rect& rect, double startAngle, double sweepAngle, bool useCenter,
               const Paint& paint) override;
  void drawPath(const Path& path, const Paint& paint) override;
  void drawShadow(const Path& path, Color color, double elevation,
                  bool transparentOccluder) override;
  void drawImageRect(const std::shared_ptr<const Bitmap>& image, const Rect& src, const Rect& dst,
                     const Paint& paint) override;
  void drawParagraph(const std::shared_ptr<const Paragraph>& paragraph, Offset offset) override;
  // Pictures that can be are drawn at whole pixels from the phase they first showed at:
  // straight onto the target while that leaves the pixels an image of their own would, until
  // drawn again over what they drew; then (or where it would not) into such an image, once, and
  // composited from there on.
  void drawLayer(const std::shared_ptr<const OffsetLayer>& layer, Offset offset) override;

  // Closes every open save and layer, so that all drawing has reached the target.
  void restoreToCount(int count);
  // Draws what is held back (a fill of the whole target waits for what covers it).
  void flush();
  // The context, with everything held back drawn.
  cairo_t* context() const;

 private:
  friend class FrameCompositor;
  friend class RasterSurface;
  // While a compositor composes a frame: which tiles of the target hold its background (the
  // clear leaves them be), kept up to date by everything drawn. Null when not composing.
  void setBackgroundMap(raster::BackgroundMap* map);
  // Draws on cr from now on, with nothing open (its surface starts elsewhere in the same pixels:
  // a screen that scrolled by where it starts).
  void retarget(cairo_t* cr);
  // While a frame is drawn in strips side by side: with a plan, a pass that makes every choice
  // for the frame's layers into it and draws nothing on the target (their images are drawn); then
  // each strip's canvas follows it (see LayerPlan), changing nothing its layers share. Leaving a
  // plan followed answers whether the drawing met a layer the plan did not have (what it drew
  // then is not to be kept).
  void makePlan(raster::LayerPlan* plan);
  bool followPlan(const raster::LayerPlan* plan);
  // Whether whole-pixel fills and copies are held back (see the constructor).
  bool holdsBackPixels() const;

  // Draws a layer as the plan followed chose.
  void followLayer(const std::shared_ptr<const OffsetLayer>& layer, Offset offset);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
