#pragma once
// Whether a layer's drawings leave the same pixels drawn straight onto what lies under the layer
// as drawn into an image of their own that is then composited there (internal). Compositing
// rounds the layer's pixel once over what lies under it, drawing straight rounds at each drawing;
// the two agree at a pixel at most one drawing reaches, and at one some drawing sets opaque
// whole (from there on both hold the same pixel). Told each drawing in turn, with what it may
// touch and what it sets whole, it answers whether every pixel is of either kind.
#include <optional>
#include <vector>

namespace ui::raster {

class InkOverlap {
 public:
  // Device pixels, right and bottom edges excluded.
  struct Box {
    int x0, y0, x1, y1;
  };
  // What an opaque drawing sets whole: a box with corners rounded by `radius` (device pixels,
  // the shape's edges exact, not rounded to pixels).
  struct Solid {
    double left, top, right, bottom, radius;
    bool contains(const Box& box) const;
  };

  // A drawing that may touch the pixels of `reach`, setting those of `solid` whole when given.
  void add(const Box& reach, const std::optional<Solid>& solid);
  // A drawing whose pixels cannot be told (everywhere, a layer of its own).
  void addUnknown() {
    agrees_ = false;
    unknown_ = true;
  }
  bool agrees() const { return agrees_; }
  // Where two drawings first met with neither setting the pixels whole, when that is why they
  // do not agree (no drawing's pixels were unknown).
  std::optional<Box> firstMeeting() const { return unknown_ ? std::nullopt : firstMeeting_; }

 private:
  struct Ink {
    Box reach;
    std::optional<Solid> solid;
  };
  std::vector<Ink> inks_;
  std::optional<Box> firstMeeting_;
  bool agrees_ = true;
  bool unknown_ = false;
};

}  // namespace ui::raster
