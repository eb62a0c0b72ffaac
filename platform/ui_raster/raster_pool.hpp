#pragma once
// The pixel memory of the image surfaces a canvas makes and drops all the time (a layer's
// raster, a blur's mask, a decoded picture), kept when a surface goes and given to the next one
// of its size class, so that rows coming into a scrolled list reuse the memory of the rows that
// left instead of each asking the system for pages (and the allocator giving large blocks back
// at once, as a phone's does). What is kept unused is bounded by bytes; past the bound the memory
// kept longest goes back to the system. Blocks of half a huge page or more are mapped on huge
// pages, as a screen's pixels are: a fresh process's first rows touch megabytes of new memory,
// a fault per 2 MB instead of per 4 KB. Shared by every thread of the process.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/ui_raster/raster_handles.hpp"

namespace ui::raster {

class RasterPool {
 public:
  // Bytes kept unused by the shared pool at most.
  static constexpr std::size_t kDefaultIdleBytes = 16u * 1024 * 1024;
  // Smaller surfaces are left to the allocator, which keeps such blocks itself.
  static constexpr std::size_t kMinPooledBytes = 32u * 1024;

  explicit RasterPool(std::size_t maxIdleBytes = kDefaultIdleBytes);
  ~RasterPool();
  RasterPool(const RasterPool&) = delete;
  RasterPool& operator=(const RasterPool&) = delete;

  // The process's pool (never destroyed: surfaces may outlive everything else).
  static RasterPool& shared();

  // An ARGB32 image surface of width x height, every pixel transparent unless `cleared` is false
  // (the caller then writes every pixel itself; `zeroed`, when given, tells whether they are
  // transparent anyway, the memory fresh from the system). Its memory comes back here when cairo
  // destroys it, so the pool must outlive it. A surface in an error state when the memory is not
  // there.
  SurfacePtr newSurface(int width, int height, bool cleared = true, bool* zeroed = nullptr);

  // The memory a block of `bytes` takes in the pool: rounded up to its size class (eighths of a
  // power of two, whole pages).
  static std::size_t classBytes(std::size_t bytes);

  struct Stats {
    std::size_t made = 0;       // blocks asked of the system
    std::size_t reused = 0;     // surfaces given a kept block
    std::size_t idleBytes = 0;  // the memory kept blocks hold
    std::size_t idleBlocks = 0;
  };
  Stats stats() const;
  // Gives every kept block back to the system.
  void trim();

 private:
  struct Block {
    std::size_t bytes;
    void* data;
    std::size_t mapped = 0;  // the length of its mapping; 0 when the allocator's
    bool fresh = false;      // a mapping no surface was drawn on yet: all zero
    // The memory it holds, what the bound counts.
    std::size_t held() const { return mapped ? mapped : bytes; }
  };
  struct Lease;
  static void giveBack(void* lease);
  Block take(std::size_t bytes);
  void keep(Block block);
  static void release(const Block& block);

  const std::size_t maxIdleBytes_;
  mutable std::mutex mutex_;
  std::vector<Block> idle_;  // oldest first
  Stats stats_;
};

}  // namespace ui::raster
