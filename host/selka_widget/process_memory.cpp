#include "host/selka_widget/process_memory.hpp"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace host {
namespace {

// The kilobytes of the first line of `file` that starts with `key` (e.g. "VmHWM:").
double kilobytesOf(const char* file, std::string_view key) {
  std::ifstream in(file);
  std::string word;
  while (in >> word) {
    if (word == key) {
      double kilobytes = 0;
      if (in >> kilobytes) return kilobytes;
      return -1;
    }
    std::string rest;
    std::getline(in, rest);
  }
  return -1;
}

// Under AddressSanitizer the resident pages are mostly its shadow memory and its quarantine of
// freed blocks, which the program never wrote: what the kernel tells is not the program's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentPagesAreTheProgramsOwn = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentPagesAreTheProgramsOwn = false;
#else
constexpr bool kResidentPagesAreTheProgramsOwn = true;
#endif
#else
constexpr bool kResidentPagesAreTheProgramsOwn = true;
#endif

}  // namespace

double peakResidentMB() {
  const double kb = kilobytesOf("/proc/self/status", "VmHWM:");
  return kb < 0 ? kb : kb / 1024.0;
}

double peakDirtyEstimateMB() {
  if (!kResidentPagesAreTheProgramsOwn) return -1;
  const double peak = kilobytesOf("/proc/self/status", "VmHWM:");
  const double file = kilobytesOf("/proc/self/status", "RssFile:");
  const double shmem = kilobytesOf("/proc/self/status", "RssShmem:");
  if (peak < 0 || file < 0 || shmem < 0) return -1;
  return (peak - file - shmem) / 1024.0;
}

void PeakMeter::pause() {
  resident_ = std::max(resident_, host::peakResidentMB());
  dirty_ = std::max(dirty_, host::peakDirtyEstimateMB());
}

void PeakMeter::resume() {
  // The picture's memory is freed by now but stays resident in the allocator's free lists (and
  // a freed surface raises the size from which blocks are mapped on their own), so it would
  // count against the widget's next stretch: it goes back to the system first.
  malloc_trim(0);
  // "5" resets the high-water mark to what is resident now.
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

double PeakMeter::peakResidentMB() const { return std::max(resident_, host::peakResidentMB()); }

double PeakMeter::peakDirtyEstimateMB() const {
  return std::max(dirty_, host::peakDirtyEstimateMB());
}

std::optional<std::string> memoryPastCeiling(double writtenMB, double ceilingMB,
                                             std::string_view who) {
  if (!(writtenMB > ceilingMB)) return std::nullopt;
  char line[200];
  std::snprintf(line, sizeof line,
                "memory: about %.1f MB written by the process, past the %.0f MB the system allows "
                "%.*s, which it would have ended",
                writtenMB, ceilingMB, static_cast<int>(who.size()), who.data());
  return std::string(line);
}

double privateDirtyMB() {
  const double kb = kilobytesOf("/proc/self/smaps_rollup", "Private_Dirty:");
  return kb < 0 ? kb : kb / 1024.0;
}

}  // namespace host
