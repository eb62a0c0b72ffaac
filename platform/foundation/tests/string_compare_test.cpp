/*
 * Checks text comparison that reads runs of digits as numbers, through a table of pairs compared
 * in one direction.
 */
#include "platform/foundation/string_compare.hpp"

#include <gtest/gtest.h>

namespace foundation {
namespace {

TEST(CompareNumericTest, DigitRunsCompareByValue) {
  using R = ComparisonResult;
  struct Case {
    const char* a;
    const char* b;
    R expected;
  };
  // "9" precedes "10" although the character 9 sorts after 1. The two longest numbers exceed 64
  // bits, so parsing into a machine integer would not do.
  const Case cases[] = {
      {"9", "10", R::orderedAscending},
      {"1.2.10", "1.2.9", R::orderedDescending},
      {"1.2.9", "1.2.9", R::orderedSame},
      {"01", "1", R::orderedSame},
      {"1.2", "1.2.1", R::orderedAscending},
      {"", "1", R::orderedAscending},
      {"2.0b3", "2.0b12", R::orderedAscending},
      {"a", "B", R::orderedDescending},
      {"99999999999999999999999", "100000000000000000000000", R::orderedAscending},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compareNumeric(c.a, c.b), c.expected) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace foundation
