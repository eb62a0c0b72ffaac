#pragma once
// The coverage of shapes as cairo fills them, kept by the shape's path in device pixels (as
// cairo holds it: 1/256 pixel steps) relative to a whole-pixel corner. Such a fill depends on
// nothing else, and what cairo leaves filling a solid colour onto transparent pixels is that
// colour times the coverage (filledCoverage), so where the same shape is filled again, in any
// colour (each row of a list its rounded box, each row's box in a colour of its own), the kept
// coverage gives cairo's pixels for a fraction of the work. A shape is kept from the second time
// it is filled: one filled once is filled into memory reused for such shapes, not into new memory
// of its own that displaces kept shapes. (A fill by cairo straight onto the target would not do:
// there cairo rounds otherwise than onto memory it knows to be clear.) Bounded by bytes; one per
// thread, as cairo contexts are.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui_raster/raster_handles.hpp"

namespace ui::raster {

class ShapeCache {
 public:
  static constexpr std::size_t kMaxBytes = 4u * 1024 * 1024;
  static constexpr std::size_t kMaxEntries = 128;

  // What a fill covers: cairo's device path (as cairo_copy_path gives it under an identity
  // matrix), moved so the box's corner is at 0,0, and how it is filled.
  struct Key {
    std::vector<double> path;  // per element: its type, then its points' x and y
    cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
    cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING;
    double tolerance = 0.1;
    int width = 0, height = 0;  // the box
    bool operator==(const Key&) const = default;
  };

  // The key of cr's current path (device pixels, under cr's transform) with its corner at
  // (x, y). False when the path holds something a key cannot (none so far).
  static bool keyOf(cairo_t* cr, int x, int y, Key& key);

  // The shape's coverage over the box (an A8 image surface, at its corner: it may be larger than
  // the box), kept from the second time it is asked for (the first time made in memory reused
  // for such shapes); null when it cannot be made. Valid until the next call (hold a reference
  // to keep it).
  cairo_surface_t* coverage(const Key& key);

  static ShapeCache& forThisThread();

  std::size_t hits() const { return hits_; }
  std::size_t misses() const { return misses_; }

 private:
  struct Entry {
    std::uint64_t hash;
    Key key;
    SurfacePtr surface;
    std::size_t bytes;
  };
  static std::uint64_t hashOf(const Key& key);
  // Fills the shape in opaque white onto `surface` (A8, clear within the box), which leaves its
  // coverage; false when cairo failed.
  static bool draw(const Key& key, cairo_surface_t* surface);
  // Memory for a shape not kept, cleared within the box: the last one's when nothing holds it.
  cairo_surface_t* scratchFor(const Key& key);

  std::vector<Entry> entries_;  // least recently used first
  // The hashes of shapes asked for once and not kept yet, as many as entries may be kept,
  // oldest first.
  std::vector<std::uint64_t> seen_;
  SurfacePtr scratch_;
  std::size_t bytes_ = 0;
  std::size_t hits_ = 0, misses_ = 0;
};

}  // namespace ui::raster
