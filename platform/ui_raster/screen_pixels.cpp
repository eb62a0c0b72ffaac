/*
 * Backs big cairo surfaces with anonymous memory aligned to 2 MB, so the kernel can use huge pages
 * for it. A byte count becomes a mapping length, the mapping is made too long and trimmed to an
 * aligned start, and the surface then owns it through cairo user data, whose destroy callback
 * unmaps it. Sizes or failures that rule this out fall back to cairo's own allocation, so the
 * caller gets a cairo surface either way.
 */
#include "platform/ui_raster/screen_pixels.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

namespace ui::raster {

namespace {

constexpr std::size_t kSmallPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Only its address counts: cairo finds user data by the key's address.
cairo_user_data_key_t mappingKey;

void unmap(void* data) {
  auto* mapping = static_cast<PixelMapping*>(data);
  unmapPixels(*mapping);
  delete mapping;
}

SurfacePtr cairoSurface(int width, int height) {
  return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

std::size_t pixelMappingLength(std::size_t bytes) {
  // The upper bound keeps the roundings below, and the extra huge page mapPixels adds, from
  // wrapping around.
  if (bytes < kHugePage / 2 || bytes > std::numeric_limits<std::size_t>::max() - 2 * kHugePage)
    return 0;
  // The last huge page is asked for only when pixels fill at least half of it, so the mapping
  // holds at most 1 MB more than the pixels (a rest under that is ordinary pages).
  const std::size_t whole = bytes / kHugePage * kHugePage;
  // 5.5 MB leaves a rest of 1.5 MB and becomes 6 MB; 4.5 MB leaves 0.5 MB, so 4 MB is advised and
  // the length stays 4.5 MB.
  const std::size_t advised = bytes - whole >= kHugePage / 2 ? whole + kHugePage : whole;
  return std::max(advised, (bytes + kSmallPage - 1) / kSmallPage * kSmallPage);
}

}  // namespace

bool mappingServes(std::size_t length, std::size_t bytes) {
  // The subtraction comes after length >= bytes, or it would wrap. A 6 MB mapping serves blocks of
  // 5 to 6 MB.
  return bytes >= kHugePage / 2 && length >= bytes && length - bytes <= kHugePage / 2;
}

PixelMapping mapPixels(std::size_t bytes) {
  const std::size_t length = pixelMappingLength(bytes);
  if (length == 0) return {};
  // Starting on a huge page: a mapping a huge page longer, trimmed to the aligned part.
  const std::size_t advised = length / kHugePage * kHugePage;
  void* raw =
      mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return {};
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  // With 6 MB wanted and raw at 3 MB, the mapping spans 3 to 11 MB: aligned is 4 MB, and 3 to 4
  // and 10 to 11 are given back.
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + length + kHugePage;
  if (end > aligned + length)
    munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
  void* base = reinterpret_cast<void*>(aligned);
  // Advice only: without huge pages the mapping is ordinary memory.
  if (advised > 0) madvise(base, advised, MADV_HUGEPAGE);
  return {base, length};
}

void unmapPixels(const PixelMapping& mapping) {
  if (mapping.data) munmap(mapping.data, mapping.length);
}

SurfacePtr newScreenSurface(int width, int height) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  // Dividing the limit by the stride tests the product below without computing it, so bytes cannot
  // overflow.
  if (width <= 0 || height <= 0 || stride <= 0 ||
      static_cast<std::size_t>(height) >
          (std::numeric_limits<std::size_t>::max() - kHugePage) / static_cast<std::size_t>(stride))
    return cairoSurface(width, height);
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  if (bytes < kHugePage) return cairoSurface(width, height);
  const PixelMapping pixels = mapPixels(bytes);
  if (!pixels.data) return cairoSurface(width, height);
  // A throw here would leak the mapping; a null is handled with the other failures below.
  auto* mapping = new (std::nothrow) PixelMapping(pixels);
  SurfacePtr surface(cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(pixels.data), CAIRO_FORMAT_ARGB32, width, height, stride));
  if (!mapping || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface.get(), &mappingKey, mapping, &unmap) !=
          CAIRO_STATUS_SUCCESS) {
    // The surface goes first, as it points into the memory. The callback is not attached on this
    // path, so the mapping is freed by hand.
    surface.reset();
    if (mapping) {
      unmap(mapping);
    } else {
      unmapPixels(pixels);
    }
    return cairoSurface(width, height);
  }
  return surface;
}

}  // namespace ui::raster
