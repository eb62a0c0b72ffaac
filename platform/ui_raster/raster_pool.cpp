/*
 * Puts image surfaces on reusable memory blocks. A request is rounded to its size class, met from
 * the idle blocks or with new memory, and tied to the surface by a lease stored as cairo user
 * data. When cairo destroys the surface, the lease brings the block back, and the oldest idle
 * blocks go if the bound would be passed. The mutex guards the idle list and the counters; system
 * memory is asked for and released outside it. Sizes that are small or out of range get a plain
 * cairo surface.
 */
#include "platform/ui_raster/raster_pool.hpp"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/ui_raster/screen_pixels.hpp"

namespace ui::raster {

namespace {

constexpr std::size_t kPage = 4096;
// Pixel rows start on cache lines, as pixman's vector code likes them.
constexpr std::size_t kAlignment = 64;

// Only its address matters, as the key of the lease among a surface's user data.
cairo_user_data_key_t leaseKey;

}  // namespace

// Ties a block to the surface drawn on it, until cairo destroys the surface.
struct RasterPool::Lease {
  RasterPool* pool;
  Block block;
};

RasterPool::RasterPool(std::size_t maxIdleBytes) : maxIdleBytes_(maxIdleBytes) {
  // Lets the first 64 blocks be kept without the list allocating inside a surface's destruction.
  idle_.reserve(64);
}

RasterPool::~RasterPool() { trim(); }

RasterPool& RasterPool::shared() {
  static RasterPool* const pool = new RasterPool();
  return *pool;
}

std::size_t RasterPool::classBytes(std::size_t bytes) {
  // Left unrounded, so that the addition below cannot overflow.
  if (bytes > std::numeric_limits<std::size_t>::max() / 2) return bytes;
  std::size_t step = kPage;
  // For 100000 bytes the step is 65536 / 8 = 8192 and the result 106496; 20000 bytes use the page
  // step and give 20480. Above 8 pages the step is at least a page, so classes stay whole pages.
  if (bytes > 8 * kPage) step = std::bit_floor(bytes) / 8;  // eighths: at most 1/8 unused
  return (bytes + step - 1) / step * step;
}

SurfacePtr RasterPool::newSurface(int width, int height, bool cleared, bool* zeroed) {
  if (zeroed) *zeroed = false;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  // Cairo gives a negative stride for a width it cannot hold, and the division checks that height
  // times stride fits; cairo then makes the error surface itself.
  if (width <= 0 || height <= 0 || stride <= 0 ||
      static_cast<std::size_t>(height) >
          std::numeric_limits<std::size_t>::max() / static_cast<std::size_t>(stride)) {
    return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  }
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  if (bytes < kMinPooledBytes) {
    return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  }
  Block block = take(classBytes(bytes));
  void* data = block.data;
  if (!data) return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cleared && !block.fresh) std::memset(data, 0, bytes);
  const bool fresh = block.fresh;
  // Cleared before the lease copies the block, since it will come back drawn on; the old value is
  // kept for the caller.
  block.fresh = false;
  auto* lease = new (std::nothrow) Lease{this, block};
  SurfacePtr surface(cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(data), CAIRO_FORMAT_ARGB32, width, height, stride));
  if (!lease || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface.get(), &leaseKey, lease, &RasterPool::giveBack) !=
          CAIRO_STATUS_SUCCESS) {
    // The surface goes first, so nothing refers to the memory when the block becomes available to
    // other threads. The lease was not attached, so cairo will not return it.
    surface.reset();
    if (lease) {
      giveBack(lease);
    } else {
      keep(block);
    }
    return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  }
  if (zeroed) *zeroed = fresh;
  return surface;
}

RasterPool::Block RasterPool::take(std::size_t bytes) {
  {
    std::lock_guard lock(mutex_);
    // A block of its size class, or a mapping that holds it (whole huge pages hold blocks of many
    // classes), the one holding least; of those the one kept last: its pages are the likeliest to
    // be in the caches still.
    std::size_t best = idle_.size();
    // Going from the newest with a strict comparison leaves a tie with the block kept last.
    for (std::size_t i = idle_.size(); i-- > 0;) {
      const Block& b = idle_[i];
      if (b.mapped ? !mappingServes(b.mapped, bytes) : b.bytes != bytes) continue;
      if (best == idle_.size() || b.held() < idle_[best].held()) best = i;
    }
    if (best < idle_.size()) {
      const Block block = idle_[best];
      // Erased in place rather than swapped with the last, because keep relies on the oldest-first
      // order.
      idle_.erase(idle_.begin() + static_cast<std::ptrdiff_t>(best));
      stats_.idleBytes -= block.held();
      --stats_.idleBlocks;
      ++stats_.reused;
      return block;
    }
    ++stats_.made;
  }
  if (const PixelMapping mapping = mapPixels(bytes); mapping.data)
    return {bytes, mapping.data, mapping.length, true};
  // Rounded classes are multiples of the alignment, as aligned_alloc requires. The data may be
  // null, which newSurface checks.
  return {bytes, std::aligned_alloc(kAlignment, bytes)};
}

void RasterPool::release(const Block& block) {
  if (block.mapped) {
    unmapPixels({block.data, block.mapped});
  } else {
    std::free(block.data);
  }
}

// Cairo calls this as the lease's destructor, on whichever thread drops the last reference to the
// surface.
void RasterPool::giveBack(void* lease) {
  auto* l = static_cast<Lease*>(lease);
  RasterPool* pool = l->pool;
  const Block block = l->block;
  delete l;
  pool->keep(block);
}

void RasterPool::keep(Block block) {
  std::vector<Block> drop;
  {
    std::lock_guard lock(mutex_);
    // A block larger than the whole bound is released at once, instead of pushing out every other
    // block for nothing.
    if (block.held() > maxIdleBytes_) {
      drop.push_back(block);
    } else {
      // Room made by dropping what was kept longest.
      std::size_t oldest = 0;
      // With a bound of 16 MB, 15 MB idle and 3 MB coming in, the oldest go until at most 13 MB
      // are left.
      while (stats_.idleBytes + block.held() > maxIdleBytes_ && oldest < idle_.size()) {
        drop.push_back(idle_[oldest]);
        stats_.idleBytes -= idle_[oldest].held();
        --stats_.idleBlocks;
        ++oldest;
      }
      idle_.erase(idle_.begin(), idle_.begin() + static_cast<std::ptrdiff_t>(oldest));
      idle_.push_back(block);
      stats_.idleBytes += block.held();
      ++stats_.idleBlocks;
    }
  }
  // Released after the lock is let go, so other threads do not wait for the system.
  for (const Block& b : drop) release(b);
}

RasterPool::Stats RasterPool::stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

void RasterPool::trim() {
  std::vector<Block> drop;
  {
    std::lock_guard lock(mutex_);
    // Surfaces in use are not touched: their blocks come back to the emptied list later.
    drop.swap(idle_);
    stats_.idleBytes = 0;
    stats_.idleBlocks = 0;
  }
  for (const Block& b : drop) release(b);
}

}  // namespace ui::raster
