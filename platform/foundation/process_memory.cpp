#include "platform/foundation/process_memory.hpp"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define FOUNDATION_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FOUNDATION_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(FOUNDATION_ADDRESS_SANITIZER)
#include <sanitizer/allocator_interface.h>
#endif

namespace foundation {
namespace {

// Zero: no limit.
std::atomic<std::uint64_t> limitBytes{0};

}  // namespace

std::uint64_t processMemoryFootprint() {
#if defined(FOUNDATION_ADDRESS_SANITIZER)
  // The sanitizer's shadow memory and its quarantine of freed blocks are resident pages the
  // process never asked for: what its allocations hold now stands for them.
  return __sanitizer_get_current_allocated_bytes();
#else
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "RssAnon:") {
      std::uint64_t kilobytes = 0;
      return in >> kilobytes ? kilobytes * 1024 : 0;
    }
    std::getline(in, key);
  }
  return 0;
#endif
}

std::optional<std::uint64_t> availableProcessMemory() {
  const std::uint64_t limit = limitBytes.load();
  if (limit == 0) return std::nullopt;
  const std::uint64_t held = processMemoryFootprint();
  return held < limit ? limit - held : 0;
}

void relieveMemoryPressure() { malloc_trim(0); }

void setProcessMemoryLimit(std::optional<std::uint64_t> bytes) {
  limitBytes.store(bytes ? std::max<std::uint64_t>(*bytes, 1) : 0);
}

}  // namespace foundation
