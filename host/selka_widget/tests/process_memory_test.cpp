#include "host/selka_widget/process_memory.hpp"

#include <gtest/gtest.h>

namespace host {
namespace {

// Under --strict the runners fail a run whose written memory went past the system's ceiling.
TEST(ProcessMemory, WrittenMemoryPastTheCeilingIsAProblemAndUpToItOrUnknownIsNot) {
  EXPECT_EQ(memoryPastCeiling(131.24, 120, "a share extension"),
            "memory: about 131.2 MB written by the process, past the 120 MB the system allows a "
            "share extension, which it would have ended");
  EXPECT_TRUE(memoryPastCeiling(30.05, 30, "a widget"));
  EXPECT_FALSE(memoryPastCeiling(30, 30, "a widget")) << "at the ceiling is within it";
  EXPECT_FALSE(memoryPastCeiling(12.5, 24, "a notification service extension"));
  EXPECT_FALSE(memoryPastCeiling(-1, 24, "a widget")) << "the kernel did not tell";
  // The figures the runners print come from the kernel.
  EXPECT_GT(peakResidentMB(), 0);
  EXPECT_GE(peakResidentMB(), peakDirtyEstimateMB());
}

}  // namespace
}  // namespace host
