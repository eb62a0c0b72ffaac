#pragma once
// The painting surface render objects draw on. RecordingCanvas keeps the commands for tests and
// for replay; a raster canvas draws pixels.
#include <memory>
#include <optional>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/foundation/matrix4.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/painting/paint.hpp"
#include "platform/ui/painting/path.hpp"

namespace ui {

class Bitmap;
class OffsetLayer;
class Paragraph;

enum class ClipOp { intersect, difference };

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void save() = 0;
  // Everything up to the matching restore() is composited with the paint's alpha and blend mode.
  virtual void saveLayer(const std::optional<Rect>& bounds, const Paint& paint) = 0;
  virtual void restore() = 0;
  virtual int getSaveCount() const = 0;

  virtual void translate(double dx, double dy) = 0;
  virtual void scale(double sx, double sy) = 0;
  virtual void rotate(double radians) = 0;
  virtual void transform(const Matrix4& matrix) = 0;

  virtual void clipRect(const Rect& rect, ClipOp op = ClipOp::intersect, bool antiAlias = true) = 0;
  virtual void clipRRect(const RRect& rrect, bool antiAlias = true) = 0;
  virtual void clipPath(const Path& path, bool antiAlias = true) = 0;
  // What of the current coordinates may still show through the clip (a bounding box), or none
  // when the canvas does not know (a recorder keeps everything). Replays leave out what lies
  // wholly outside it.
  virtual std::optional<Rect> localClipBounds() const { return std::nullopt; }

  virtual void drawColor(Color color, BlendMode mode) = 0;
  virtual void drawRect(const Rect& rect, const Paint& paint) = 0;
  virtual void drawRRect(const RRect& rrect, const Paint& paint) = 0;
  // The area between two rounded rectangles (borders).
  virtual void drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) = 0;
  virtual void drawOval(const Rect& rect, const Paint& paint) = 0;
  virtual void drawCircle(Offset center, double radius, const Paint& paint) = 0;
  virtual void drawLine(Offset p1, Offset p2, const Paint& paint) = 0;
  virtual void drawArc(const Rect& rect, double startAngle, double sweepAngle, bool useCenter,
                       const Paint& paint) = 0;
  virtual void drawPath(const Path& path, const Paint& paint) = 0;
  virtual void drawShadow(const Path& path, Color color, double elevation,
                          bool transparentOccluder) = 0;
  virtual void drawImageRect(const std::shared_ptr<const Bitmap>& image, const Rect& src,
                             const Rect& dst, const Paint& paint) = 0;
  // Draws a laid-out paragraph with its top-left corner at offset.
  virtual void drawParagraph(const std::shared_ptr<const Paragraph>& paragraph, Offset offset) = 0;
  // Draws a repaint boundary's retained picture, placed at offset in this canvas's coordinates.
  // By default the picture's calls are issued again; raster canvases may draw cached pixels.
  virtual void drawLayer(const std::shared_ptr<const OffsetLayer>& layer, Offset offset);
};

}  // namespace ui
