#pragma once
// The pixels of shapes filled with one colour onto transparent pixels, kept by the shape's path
// in device pixels (as cairo holds it: 1/256 pixel steps) relative to a whole-pixel corner. Such
// a fill depends on nothing else, so where the same shape is filled again onto transparent
// pixels (each row of a list drawing its rounded box into its new raster) a copy of the kept
// pixels is what cairo would draw, for a fraction of the work. Bounded by bytes; one per thread,
// as cairo contexts are.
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

  // What a fill draws: cairo's device path (as cairo_copy_path gives it under an identity
  // matrix), moved so the box's corner is at 0,0, and how it is filled.
  struct Key {
    std::vector<double> path;  // per element: its type, then its points' x and y
    double red = 0, green = 0, blue = 0, alpha = 0;
    cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
    cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING;
    double tolerance = 0.1;
    int width = 0, height = 0;  // the box
    bool operator==(const Key&) const = default;
  };

  // The key of cr's current path (device pixels, under cr's transform) with its corner at
  // (x, y). False when the path holds something a key cannot (none so far).
  static bool keyOf(cairo_t* cr, int x, int y, Key& key);

  // The box's pixels with the shape filled in, made on first use; null when they cannot be.
  // Valid until the next call (hold a reference to keep it).
  cairo_surface_t* pixels(const Key& key);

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
  static SurfacePtr draw(const Key& key);

  std::vector<Entry> entries_;  // least recently used first
  std::size_t bytes_ = 0;
  std::size_t hits_ = 0, misses_ = 0;
};

}  // namespace ui::raster
