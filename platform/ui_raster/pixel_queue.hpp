#pragma once
// Fills and copies on whole pixels of one ARGB32 image surface, held back until something else
// draws there and then done in the order given, straight on the pixels: the same pixels as
// cairo's fill or composite of the box, for a fraction of the set-up cost per box.
#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace ui::raster {

class PixelQueue {
 public:
  // Pixels of the target, right and bottom edges excluded.
  struct Box {
    int x0, y0, x1, y1;
  };

  // Works on target (an ARGB32 image surface), which it references.
  explicit PixelQueue(cairo_surface_t* target);
  ~PixelQueue();
  PixelQueue(const PixelQueue&) = delete;
  PixelQueue& operator=(const PixelQueue&) = delete;

  // Sets the box's pixels to `pixel` (premultiplied ARGB, as the surface holds it).
  void fill(const Box& box, std::uint32_t pixel);
  // The pixels of source (an ARGB32 image surface, referenced until run), its corner at
  // (x, y) of the target, within box: copied, or blended over what is there.
  void composite(cairo_surface_t* source, int x, int y, const Box& box, bool blend);
  // What cairo's fill of `pixel` (premultiplied) through the coverage of an A8 image surface
  // (referenced until run, its corner at (x, y)) leaves on transparent pixels, within box:
  // written as it is, or blended over what is there.
  void fillCoverage(cairo_surface_t* coverage, int x, int y, const Box& box, std::uint32_t pixel,
                    bool blend);

  bool empty() const { return ops_.empty(); }
  // Does what is held back.
  void run();

 private:
  struct Op {
    Box box;
    cairo_surface_t* source;  // none for a fill
    int x, y;
    std::uint32_t pixel;
    bool blend;
    bool coverage = false;  // source is a coverage the pixel is filled through
  };
  void runOps() const;

  cairo_surface_t* target_;
  int width_, height_;
  std::vector<Op> ops_;
};

}  // namespace ui::raster
