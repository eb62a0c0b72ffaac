#pragma once
// The process's memory as the system counts it against the limit it sets an extension: the pages
// the process wrote itself (libraries and files it maps and does not write do not count).
#include <cstdint>
#include <optional>

namespace foundation {

// What the process may still take before the system ends it: its limit less what it holds now
// (the phone's os_proc_available_memory). None while the system sets the process no limit; zero
// once it is past it.
std::optional<std::uint64_t> availableProcessMemory();

// What the process holds now, as the system counts it (its resident anonymous pages).
std::uint64_t processMemoryFootprint();

// Gives the freed memory the allocator keeps for reuse back to the system, so that it no longer
// counts against the process. The allocator keeps what a thread freed in that thread's own arena:
// work done on several threads in turn would otherwise hold the sum of their high-water marks.
void relieveMemoryPressure();

// The system's side: the limit it sets this process (none: no limit). The extension runners play
// the system and set the limit the phone gives their kind of extension.
void setProcessMemoryLimit(std::optional<std::uint64_t> bytes);

}  // namespace foundation
