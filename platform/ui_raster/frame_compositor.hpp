#pragma once
// Keeps a frame's pixels on a surface and composes each new frame of a layer tree only where it
// differs from the last (a partial present): the damaged areas, rounded out to whole device
// pixels, are cleared to the background and composed again under a clip of them all; the rest
// of the surface keeps its pixels. Where layers only moved together by whole device pixels (a
// scroll), the pixels already on the surface are moved and only what came in is composed. A
// first frame, a new root or another origin is composed whole.
// Tiles the last frames left holding nothing but the background are not cleared again.
// Asked to, it draws boxes that cover many pixels (the band a fling brings in) in strips of whole
// rows side by side, on a few workers and the calling thread: every choice that changes what the
// layers share is made first on the calling thread, and each strip only draws its own pixels.
// The pixels are those of one thread.
// What it leaves is what clearing and composing the whole frame would leave; a clear that the
// layers' opaque pixels cover is never drawn.
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/painting/damage_tracker.hpp"

namespace ui {

class OffsetLayer;
class RasterSurface;
namespace raster {
class BackgroundMap;
}

class FrameCompositor {
 public:
  // Device pixels of the surface.
  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
  };

  // Device pixels added around a damaged area: anti-aliased edges reach into the next pixel.
  static constexpr int kMargin = 2;
  // How far into what a layer drew the frame after may reach, the margin and the pixel the
  // damage's rounding adds: a layer drawn again only that far (a row a band of a scroll came
  // in beside) is drawn again straight, not kept as an image.
  static constexpr int kRedrawnEdge = kMargin + 1;

  // Frames go on surface (which must outlive the compositor), over background.
  FrameCompositor(RasterSurface& surface, Color background);
  ~FrameCompositor();

  // Composes the tree under root (its picture drawn at the root's origin), the root's point
  // `origin` (logical pixels) at the surface's top-left corner. Answers the boxes composed.
  const std::vector<Box>& present(const std::shared_ptr<const OffsetLayer>& root,
                                  Offset origin = {});
  // The box the last present moved pixels into, and by how many device pixels; none when it
  // moved none.
  struct Move {
    Box into;
    int dx = 0, dy = 0;
  };
  const std::optional<Move>& lastMove() const { return move_; }
  // The next present composes everything (something else drew on the surface).
  void invalidate() { tracker_.reset(); }

  // Drawn in strips by their pixels, boxes get a strip for each this many device pixels (about
  // a row and a half of a phone's list): a strip costs a walk of the tree and a hand-over.
  static constexpr long long kStripPixels = 300'000;
  // How many strips a frame's boxes are drawn in: 1 (the default) for all on the calling thread;
  // none for as many as their pixels are worth, at most one per worker and one for the calling
  // thread, and one per core the process may run on; more for that many whenever there is something
  // to draw. Text is drawn one strip at a time (cairo composites glyphs under one lock for the
  // process), so strips pay off only where the rest of the drawing outweighs what they cost.
  void setStrips(std::optional<int> count) { strips_ = count; }

 private:
  void compose(const std::shared_ptr<const OffsetLayer>& root, Offset origin);
  int stripCount() const;
  void composeInStrips(const std::shared_ptr<const OffsetLayer>& root, Offset origin, int count);
  void movePixels(const Move& move);

  RasterSurface& surface_;
  Color background_;
  DamageTracker tracker_;
  std::vector<Box> boxes_;
  std::optional<Move> move_;
  // The surface's tiles known to hold the background since the last frame: clearing a damaged
  // area leaves them be.
  std::unique_ptr<raster::BackgroundMap> cleared_;
  std::optional<int> strips_ = 1;
};

}  // namespace ui
