// The allocator a benchmark runs under. glibc's default raises its mmap threshold once a large
// block is freed, so later large blocks come from the heap and freed ones stay in the process;
// a phone's allocator gives large blocks back to the system when they are freed, which glibc
// does with M_MMAP_THRESHOLD fixed at 128 KB (the variants named "mmap128k"). Fixing it holds for
// the rest of the process, so those variants are registered after all the others.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdint>

namespace bench {

inline constexpr int kFixedMmapThreshold = 128 * 1024;

// Called by a benchmark whose "mmap128k" argument is set.
inline void useAllocator(bool fixedMmapThreshold) {
  if (fixedMmapThreshold) mallopt(M_MMAP_THRESHOLD, kFixedMmapThreshold);
}

// Minor page faults of the process so far: pages the system gave it (what a freed and again
// allocated large block costs under a fixed threshold).
inline std::int64_t pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

}  // namespace bench
