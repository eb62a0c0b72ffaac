#pragma once
// A recorded, immutable list of canvas calls: what a repaint boundary painted, kept so a frame
// can draw it again without painting the render objects. Commands are compact (one small struct
// per kind, paints in a side table, rare large arguments behind a pointer) and keep no canvas
// state: replay() issues them again in order, so the target canvas tracks the state itself.
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/ui/painting/canvas.hpp"

namespace ui {

class OffsetLayer;

// What a raster canvas keeps of a picture it drew (pixels at some scale). Pictures never change,
// so a cache stays right for the picture's whole life.
class PictureRasterCache {
 public:
  virtual ~PictureRasterCache() = default;
};

class Picture {
 public:
  // One recorded call per kind. Paints are indexes into the picture's paint table.
  struct Save {
    bool operator==(const Save&) const = default;
  };
  struct SaveLayer {
    std::optional<Rect> bounds;
    std::uint32_t paint;
    bool operator==(const SaveLayer&) const = default;
  };
  struct Restore {
    bool operator==(const Restore&) const = default;
  };
  struct Translate {
    double dx, dy;
    bool operator==(const Translate&) const = default;
  };
  struct Scale {
    double sx, sy;
    bool operator==(const Scale&) const = default;
  };
  struct Rotate {
    double radians;
    bool operator==(const Rotate&) const = default;
  };
  struct Transform {
    std::shared_ptr<const Matrix4> matrix;
    bool operator==(const Transform& o) const {
      return matrix == o.matrix || (matrix && o.matrix && *matrix == *o.matrix);
    }
  };
  struct ClipRect {
    Rect rect;
    ClipOp op;
    bool antiAlias;
    bool operator==(const ClipRect&) const = default;
  };
  struct ClipRRect {
    RRect rrect;
    bool antiAlias;
    bool operator==(const ClipRRect&) const = default;
  };
  struct ClipPath {
    std::shared_ptr<const Path> path;
    bool antiAlias;
    bool operator==(const ClipPath&) const = default;
  };
  struct DrawColor {
    Color color;
    BlendMode mode;
    bool operator==(const DrawColor&) const = default;
  };
  struct DrawRect {
    Rect rect;
    std::uint32_t paint;
    bool operator==(const DrawRect&) const = default;
  };
  struct DrawRRect {
    RRect rrect;
    std::uint32_t paint;
    bool operator==(const DrawRRect&) const = default;
  };
  struct DrawDRRect {
    std::shared_ptr<const std::pair<RRect, RRect>> rrects;  // outer, inner
    std::uint32_t paint;
    bool operator==(const DrawDRRect& o) const {
      return paint == o.paint &&
             (rrects == o.rrects || (rrects && o.rrects && *rrects == *o.rrects));
    }
  };
  struct DrawOval {
    Rect rect;
    std::uint32_t paint;
    bool operator==(const DrawOval&) const = default;
  };
  struct DrawCircle {
    Offset center;
    double radius;
    std::uint32_t paint;
    bool operator==(const DrawCircle&) const = default;
  };
  struct DrawLine {
    Offset p1, p2;
    std::uint32_t paint;
    bool operator==(const DrawLine&) const = default;
  };
  struct DrawArc {
    Rect rect;
    double startAngle, sweepAngle;
    bool useCenter;
    std::uint32_t paint;
    bool operator==(const DrawArc&) const = default;
  };
  struct DrawPath {
    std::shared_ptr<const Path> path;
    std::uint32_t paint;
    bool operator==(const DrawPath&) const = default;
  };
  struct DrawShadow {
    std::shared_ptr<const Path> path;
    Color color;
    double elevation;
    bool transparentOccluder;
    bool operator==(const DrawShadow&) const = default;
  };
  struct DrawImageRect {
    std::shared_ptr<const Bitmap> image;
    Rect src, dst;
    std::uint32_t paint;
    bool operator==(const DrawImageRect&) const = default;
  };
  struct DrawParagraph {
    std::shared_ptr<const Paragraph> paragraph;
    Offset offset;
    bool operator==(const DrawParagraph&) const = default;
  };
  struct DrawLayer {
    std::shared_ptr<const OffsetLayer> layer;
    Offset offset;
    bool operator==(const DrawLayer&) const = default;
  };
  using Command = std::variant<Save, SaveLayer, Restore, Translate, Scale, Rotate, Transform,
                               ClipRect, ClipRRect, ClipPath, DrawColor, DrawRect, DrawRRect,
                               DrawDRRect, DrawOval, DrawCircle, DrawLine, DrawArc, DrawPath,
                               DrawShadow, DrawImageRect, DrawParagraph, DrawLayer>;

  const std::vector<Command>& commands() const { return commands_; }
  const std::vector<Paint>& paints() const { return paints_; }
  // Where a DrawLayer command of this picture draws, in picture space: the transform and clip in
  // force then. A compositor finds where every layer of a tree lies without replaying pictures.
  struct LayerSite {
    std::size_t command;                       // index of the DrawLayer in commands()
    Offset shift;                              // the transform when it is a plain shift
    std::shared_ptr<const Matrix4> transform;  // the whole transform otherwise
    std::optional<Rect> clip;                  // none: unclipped
    // Drawn inside a saved layer (an opacity, a colour filter) or a clip that the rectangle
    // above does not tell (rounded, a path, a difference, anti-aliased edges): a change to this
    // picture may change how the layer shows, even where the layer stays.
    bool underEffects = false;
  };
  const std::vector<LayerSite>& layerSites() const { return layerSites_; }
  // What the drawing covers in the picture's coordinates (clips applied, generous for strokes,
  // blurs and glyph overhang); none when something is unbounded (a colour over everything).
  const std::optional<Rect>& bounds() const { return bounds_; }
  // True when the picture can be drawn once into a transparent offscreen and composited later
  // with the same result: bounded, every blend a plain source-over, no layers of its own (which
  // may repaint on their own).
  bool rasterCacheable() const { return cacheable_; }
  // Set on a picture whose predecessor was replaced after at most one use: a raster canvas draws
  // it directly instead of caching what will probably change again.
  bool isVolatile() const { return volatile_; }

  // Issues the recorded calls on target; layers are drawn with target.drawLayer. A drawing that
  // lies wholly outside target.localClipBounds() is left out: it would show nothing.
  void replay(Canvas& target) const;
  // What differs from `before`, in picture space, when the two make the same calls in the same
  // canvas states and differ only in what some calls draw (a text, a colour): the area those
  // calls cover in either. Layers drawn at other offsets, or that come or go, change nothing
  // here (that is their own damage) while each stays between the same calls of this picture's
  // own. None when that cannot be told (the calls or states differ, a layer drawn among other
  // calls, something unbounded).
  std::optional<Rect> changedBounds(const Picture& before) const;
  // Whether both draw the same: the same calls with equal arguments (paragraphs, images, paths
  // and layers the same objects).
  bool sameAs(const Picture& other) const;
  // What the picture's own drawing leaves on the pixels within `area` (picture space), but for
  // some marks: under them nothing, or one opaque colour (plain fills that each cover the area
  // whole, under nothing but moves and hard rectangular clips; what the layers drawn before them
  // draw there is hidden); `other` when that cannot be told. `decidedBy`: how many of the first
  // commands decide it. The marks: where the other drawings reach (within the area).
  struct AreaCover {
    enum class Kind { nothing, solid, other } kind = Kind::nothing;
    Color color{0};
    std::size_t decidedBy = 0;
    std::vector<Rect> marks;
    bool sameBase(const AreaCover& o) const {
      return kind == o.kind && color == o.color && decidedBy == o.decidedBy;
    }
  };
  AreaCover coverWithin(const Rect& area) const;
  // Whether both start with the same `count` calls, with equal arguments.
  bool sameStart(const Picture& other, std::size_t count) const;

  // The cache slot a raster canvas may fill (see PictureRasterCache).
  const std::shared_ptr<PictureRasterCache>& rasterCache() const { return rasterCache_; }
  void setRasterCache(std::shared_ptr<PictureRasterCache> cache) const {
    rasterCache_ = std::move(cache);
  }
  std::size_t useCount() const { return uses_; }
  void noteUse() const { ++uses_; }

 private:
  friend class PictureRecorder;
  std::vector<Command> commands_;
  std::vector<Paint> paints_;
  std::vector<LayerSite> layerSites_;
  // What each drawing covers in picture space, by command index, rounded outwards to floats (a
  // picture keeps many); commands past its end, and state changes, are always issued.
  struct Box {
    float left, top, right, bottom;
    bool overlaps(const Rect& r) const {
      return left < r.right && right > r.left && top < r.bottom && bottom > r.top;
    }
  };
  std::vector<Box> drawBoxes_;
  std::optional<Rect> bounds_;
  bool cacheable_ = true;
  bool volatile_ = false;
  mutable std::shared_ptr<PictureRasterCache> rasterCache_;
  mutable std::size_t uses_ = 0;
};

// A canvas that records into a Picture. finish() closes open saves and hands the picture over;
// the recorder is then empty again.
class PictureRecorder final : public Canvas {
 public:
  PictureRecorder();
  ~PictureRecorder() override;

  void save() override;
  void saveLayer(const std::optional<Rect>& bounds, const Paint& paint) override;
  void restore() override;
  int getSaveCount() const override { return static_cast<int>(stack_.size()); }
  void translate(double dx, double dy) override;
  void scale(double sx, double sy) override;
  void rotate(double radians) override;
  void transform(const Matrix4& matrix) override;
  void clipRect(const Rect& rect, ClipOp op, bool antiAlias) override;
  void clipRRect(const RRect& rrect, bool antiAlias) override;
  void clipPath(const Path& path, bool antiAlias) override;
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
  void drawLayer(const std::shared_ptr<const OffsetLayer>& layer, Offset offset) override;

  // Room for this many commands (what the picture this one replaces had).
  void reserve(std::size_t commands);
  // markVolatile: see Picture::isVolatile.
  std::shared_ptr<const Picture> finish(bool markVolatile = false);

 private:
  // The transform to picture space: a plain shift until something scales or rotates.
  struct State {
    Offset shift;
    std::optional<Matrix4> full;
    std::optional<Rect> clip;  // picture space
    bool effects = false;      // see LayerSite::underEffects
    Rect toPicture(const Rect& local) const;
    Matrix4& matrix();
  };
  std::uint32_t addPaint(const Paint& paint);
  void clipTo(const Rect& local);
  // Grows the bounds by what a drawing covers (local coordinates, before the paint's extras).
  void cover(const Rect& local, const Paint* paint);
  void coverEverything();
  // The last command draws within `box` (picture space); nothing when empty.
  void setDrawBox(const std::optional<Rect>& box);

  std::unique_ptr<Picture> picture_;
  bool unbounded_ = false;
  std::vector<State> stack_;
  State current_;
};

}  // namespace ui
