#include "platform/ui_raster/pixel_ring.hpp"

#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace ui::raster {

PixelRing mapPixelRing(std::size_t bytes) {
#if defined(__linux__)
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0 || bytes == 0 || bytes > std::numeric_limits<std::size_t>::max() / 4) return {};
  const auto pageBytes = static_cast<std::size_t>(page);
  const std::size_t length = (bytes + pageBytes - 1) / pageBytes * pageBytes;
  const int fd = memfd_create("pixel-ring", MFD_CLOEXEC);
  if (fd < 0) return {};
  PixelRing ring;
  if (ftruncate(fd, static_cast<off_t>(length)) == 0) {
    // Both turns are placed into one reserved range, so nothing else lands between them.
    void* base = mmap(nullptr, 2 * length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base != MAP_FAILED) {
      // Populated up front: each page is seen at two addresses, and a screen walking round the
      // ring would otherwise take a fault at each the first time it reaches it.
      auto* start = static_cast<unsigned char*>(base);
      const int flags = MAP_SHARED | MAP_FIXED | MAP_POPULATE;
      if (mmap(start, length, PROT_READ | PROT_WRITE, flags, fd, 0) != MAP_FAILED &&
          mmap(start + length, length, PROT_READ | PROT_WRITE, flags, fd, 0) != MAP_FAILED) {
        ring = {start, length};
      } else {
        munmap(base, 2 * length);
      }
    }
  }
  close(fd);  // the mappings keep the memory
  return ring;
#else
  (void)bytes;
  return {};
#endif
}

void unmapPixelRing(const PixelRing& ring) {
#if defined(__linux__)
  if (ring.data) munmap(ring.data, 2 * ring.length);
#else
  (void)ring;
#endif
}

}  // namespace ui::raster
