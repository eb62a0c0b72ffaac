/*
 * Checks that the memory left is the set limit less the process's footprint, measured on this very
 * process. Other allocations shift the numbers, so the comparisons allow some slack.
 */
#include "platform/foundation/process_memory.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace foundation {
namespace {

// The limit is global to the process; clearing it here covers a test that returns early at an
// ASSERT.
struct LimitScope {
  ~LimitScope() { setProcessMemoryLimit(std::nullopt); }
};

TEST(ProcessMemoryTest, WhatIsLeftIsTheLimitLessWhatTheProcessWrote) {
  LimitScope scope;
  EXPECT_FALSE(availableProcessMemory()) << "no limit set";

  const std::uint64_t before = processMemoryFootprint();
  EXPECT_GT(before, 0u);
  // Pages written count; 16 MB of them show.
  constexpr std::size_t kWritten = 16u << 20;
  const auto block = std::make_unique<char[]>(kWritten);
  std::memset(block.get(), 1, kWritten);
  // One megabyte of slack, in case other memory was released meanwhile.
  EXPECT_GE(processMemoryFootprint(), before + kWritten - (1u << 20));

  constexpr std::uint64_t kLimit = std::uint64_t{1} << 40;
  setProcessMemoryLimit(kLimit);
  const auto left = availableProcessMemory();
  ASSERT_TRUE(left);
  // The footprint has grown since before was taken, so what is left cannot exceed this.
  EXPECT_LE(*left, kLimit - before);
  EXPECT_GE(*left, kLimit - processMemoryFootprint() - (1u << 20));
  // Past its limit a process has nothing left.
  setProcessMemoryLimit(1);
  // The footprint is larger than 1, so a plain unsigned subtraction would wrap to a huge number.
  // The result has to stop at zero.
  EXPECT_EQ(availableProcessMemory(), 0u);
  setProcessMemoryLimit(std::nullopt);
  EXPECT_FALSE(availableProcessMemory());
}

}  // namespace
}  // namespace foundation
