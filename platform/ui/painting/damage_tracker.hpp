#pragma once
// What changed on screen between two frames of a layer tree. Each frame's walk remembers every
// layer drawn with its picture and where it lay (transform, clip, order); the next frame's damage
// is the old and the new place of each layer whose picture changed, that moved, was clipped
// differently, drawn in another order or under effects (an opacity, a rounded clip) of an ancestor
// whose picture changed, and of each layer that appeared or went away. Pictures
// never change, so a layer with the same picture at the same place draws the same pixels, with
// one exception: a raster canvas draws a volatile picture directly the first time and from a
// cache after, which may round blended pixels differently, so such a picture's second frame is
// damage too.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/foundation/geometry.hpp"

namespace ui {

class OffsetLayer;
class Picture;

class DamageTracker {
 public:
  struct Damage {
    // Everything is to be drawn: the first frame, a new root or a new viewport.
    bool full = true;
    // Otherwise the areas to draw again, in the root's coordinates, within the viewport (none:
    // the frame shows what the last one showed).
    std::vector<Rect> rects;
    // Where layers only moved together by whole device pixels (a scroll): the last frame's
    // pixels of area.shift(-by) are to be copied into area first; `rects` is then what differs
    // after the copy. Area lies on whole device pixels of the viewport.
    struct Copy {
      Offset by;
      Rect area;
    };
    std::optional<Copy> copy;
  };

  // Walks the tree under root as it stands now (the root's picture drawn at the origin; only
  // what lies within viewport is shown) and answers what differs from the last call. With a
  // device pixel ratio, layers that moved by whole device pixels may be answered as a copy.
  Damage update(const std::shared_ptr<const OffsetLayer>& root, const Rect& viewport,
                double devicePixelRatio = 0);
  // The next update answers a full damage (the pixels kept are no longer the last frame's).
  void reset();

 private:
  // A plane transform (what a raster canvas applies of a layer's 4x4 transform).
  struct Affine {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
    bool operator==(const Affine&) const = default;
  };
  struct Placed {
    std::shared_ptr<const OffsetLayer> layer;  // held, so no other layer reuses its address
    std::shared_ptr<const Picture> picture;
    Affine transform;        // layer picture space to root
    Rect clip;               // the clip it is drawn in, in the root
    Rect rect;               // what it may cover, in the root, within the viewport
    std::size_t frames = 1;  // consecutive frames with this picture
    // The pictures of the ancestors that draw it under effects (see Picture::LayerSite).
    std::vector<const Picture*> effects;
    // The layer whose picture draws it (its index in the same frame; kNone for the root),
    // and the index of that DrawLayer among the parent's commands.
    std::size_t parent = kNone;
    std::size_t command = 0;
  };
  // No index in a frame.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  using Index = std::vector<std::pair<const OffsetLayer*, std::size_t>>;  // sorted by layer
  void walk(const std::shared_ptr<const OffsetLayer>& layer, const Affine& transform,
            const Rect& clip, const std::vector<const Picture*>& effects, std::size_t parent,
            std::size_t command);
  static const Placed* find(const Index& index, const std::vector<Placed>& placed,
                            const OffsetLayer* layer);
  // The copy that explains most of the change, with the damage left after it; none when no
  // layers moved together by whole device pixels.
  void findCopy(Damage& damage, double ratio) const;

  std::shared_ptr<const OffsetLayer> root_;
  Rect viewport_;
  bool valid_ = false;
  // Each frame's layers in drawing order, and by layer; the vectors are kept between frames.
  std::vector<Placed> last_, now_;
  Index lastIndex_, nowIndex_;
};

}  // namespace ui
