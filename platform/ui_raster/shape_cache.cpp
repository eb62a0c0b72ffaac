/*
 * Hands out A8 coverage masks for filled paths. keyOf turns a context's path into numbers relative
 * to the box's corner, coverage looks the key up, and draw rebuilds the path from the key alone,
 * so equal keys are filled from equal input. A first request is drawn into the shared scratch
 * surface and leaves just its hash; a second one, while that hash is remembered, gets an entry of
 * its own, for which the least recently used ones may be dropped.
 */
#include "platform/ui_raster/shape_cache.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ui::raster {

// Sets key.path and nothing else: the caller fills in the box size, antialiasing, fill rule and
// tolerance.
bool ShapeCache::keyOf(cairo_t* cr, int x, int y, Key& key) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_restore(cr);
  bool ok = path->status == CAIRO_STATUS_SUCCESS;
  key.path.clear();
  for (int i = 0; ok && i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& header = path->data[i];
    // A length under 1 would keep the loop from advancing, and one past num_data would read beyond
    // the array.
    if (header.header.length < 1 || i + header.header.length > path->num_data) {
      ok = false;
      break;
    }
    key.path.push_back(static_cast<double>(header.header.type));
    // Whole pixels moved: the points stay exact multiples of cairo's 1/256 pixel step.
    for (int p = 1; p < header.header.length; ++p) {
      // With the corner at (40, 100) the point (40.5, 112.25) is stored as 0.5, 12.25; the same
      // shape at (40, 160) gives the same key.
      key.path.push_back(path->data[i + p].point.x - x);
      key.path.push_back(path->data[i + p].point.y - y);
    }
  }
  cairo_path_destroy(path);
  return ok;
}

// The hash only narrows the search for kept shapes: coverage compares the whole key before it uses
// an entry.
std::uint64_t ShapeCache::hashOf(const Key& key) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  };
  mix(key.path.data(), key.path.size() * sizeof(double));
  mix(&key.tolerance, sizeof key.tolerance);
  // Copied into plain ints so that no padding bytes of Key, which may differ between equal keys,
  // enter the hash.
  const int rest[] = {static_cast<int>(key.antialias), static_cast<int>(key.rule), key.width,
                      key.height};
  mix(rest, sizeof rest);
  return h;
}

bool ShapeCache::draw(const Key& key, cairo_surface_t* surface) {
  // The path again from the key's points, under an identity matrix: the same fixed-point path,
  // moved by whole pixels.
  std::vector<cairo_path_data_t> data;
  for (std::size_t i = 0; i < key.path.size();) {
    const auto type = static_cast<cairo_path_data_type_t>(static_cast<int>(key.path[i++]));
    // The key stores no point counts, so they follow from the type. A rectangle of a move, three
    // lines and a close is 4 × 3 + 1 = 13 numbers.
    const int points = type == CAIRO_PATH_CURVE_TO ? 3 : type == CAIRO_PATH_CLOSE_PATH ? 0 : 1;
    cairo_path_data_t header;
    header.header.type = type;
    // Cairo's length counts the header itself, so a curve has 4 and a close 1.
    header.header.length = points + 1;
    data.push_back(header);
    for (int p = 0; p < points && i + 1 < key.path.size(); ++p, i += 2) {
      cairo_path_data_t point;
      point.point.x = key.path[i];
      point.point.y = key.path[i + 1];
      data.push_back(point);
    }
  }
  cairo_path_t path{CAIRO_STATUS_SUCCESS, data.data(), static_cast<int>(data.size())};
  CairoPtr cr(cairo_create(surface));
  cairo_append_path(cr.get(), &path);
  cairo_set_fill_rule(cr.get(), key.rule);
  cairo_set_antialias(cr.get(), key.antialias);
  cairo_set_tolerance(cr.get(), key.tolerance);
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_fill(cr.get());
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return false;
  // Finishes pending drawing, so the pixels may be read straight from the surface's memory.
  cairo_surface_flush(surface);
  return true;
}

cairo_surface_t* ShapeCache::scratchFor(const Key& key) {
  // Held by a queue that has not copied from it yet, the last one's memory is left to it.
  if (!scratch_ || cairo_surface_get_reference_count(scratch_.get()) > 1 ||
      cairo_image_surface_get_width(scratch_.get()) < key.width ||
      cairo_image_surface_get_height(scratch_.get()) < key.height) {
    // Grows in each direction and does not shrink: a 100 × 20 scratch asked for 30 × 50 becomes
    // 100 × 50, so mixed shapes soon stop causing new allocations.
    const int width =
        scratch_ ? std::max(key.width, cairo_image_surface_get_width(scratch_.get())) : key.width;
    const int height = scratch_
                           ? std::max(key.height, cairo_image_surface_get_height(scratch_.get()))
                           : key.height;
    // This drops only the cache's own reference; a holder of the old surface keeps its pixels.
    scratch_.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    if (cairo_surface_status(scratch_.get()) != CAIRO_STATUS_SUCCESS) {
      scratch_.reset();
      return nullptr;
    }
    return scratch_.get();
  }
  // Cleared by cairo, which then knows it clear as a new surface: a fill there takes the same
  // path through cairo as onto a new one, with the same rounding.
  CairoPtr cr(cairo_create(scratch_.get()));
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr.get());
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return scratch_.get();
}

cairo_surface_t* ShapeCache::coverage(const Key& key) {
  const std::uint64_t hash = hashOf(key);
  // Searched from the back, where the most recently used entries are.
  for (std::size_t i = entries_.size(); i-- > 0;) {
    if (entries_[i].hash != hash || !(entries_[i].key == key)) continue;
    ++hits_;
    if (i + 1 != entries_.size()) {
      // Moved to the end to keep the order eviction relies on. The surface itself stays where it
      // is, only its handle moves.
      Entry used = std::move(entries_[i]);
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      entries_.push_back(std::move(used));
    }
    return entries_.back().surface.get();
  }
  ++misses_;
  const std::size_t bytes =
      static_cast<std::size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_A8, key.width)) *
      static_cast<std::size_t>(key.height);
  // The limit is 1 MB, so a 1024 × 1024 mask is still kept.
  if (bytes > kMaxBytes / 4) return nullptr;  // a big shape: drawn each time, not kept
  // A hash seen before may be another shape's: that one is then kept a time early.
  const auto once = std::find(seen_.begin(), seen_.end(), hash);
  if (once == seen_.end()) {
    // A shape whose hash is pushed out here counts as new the next time.
    if (seen_.size() >= kMaxEntries) seen_.erase(seen_.begin());
    seen_.push_back(hash);
    cairo_surface_t* scratch = scratchFor(key);
    return scratch && draw(key, scratch) ? scratch : nullptr;
  }
  // Forgotten before the fill, so after a failure the shape starts again as one asked for the
  // first time.
  seen_.erase(once);
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_A8, key.width, key.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS || !draw(key, surface.get()))
    return nullptr;
  std::size_t dropped = 0;
  // Stops with room for the new entry: bytes is at most a quarter of the cap, and bytes_ is 0 once
  // all are dropped. With 128 small entries, one goes.
  while (dropped < entries_.size() &&
         (bytes_ + bytes > kMaxBytes || entries_.size() - dropped >= kMaxEntries)) {
    bytes_ -= entries_[dropped].bytes;
    ++dropped;
  }
  entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(dropped));
  entries_.push_back({hash, key, std::move(surface), bytes});
  bytes_ += bytes;
  return entries_.back().surface.get();
}

// One cache per thread needs no locking; its surfaces are released when the thread ends, unless
// referenced elsewhere.
ShapeCache& ShapeCache::forThisThread() {
  thread_local ShapeCache cache;
  return cache;
}

}  // namespace ui::raster
