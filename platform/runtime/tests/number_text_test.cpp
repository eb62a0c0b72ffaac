/*
 * Pins the text form of doubles in two ways. A table fixes the exact text for chosen values, and a
 * sweep over random bit patterns requires that the text reads back through strtod to the same
 * value. The table guards the layout, the sweep the precision.
 */
#include "platform/runtime/number_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace {

TEST(DoubleToString, WritesTheLanguageForm) {
  struct Case {
    double value;
    const char* text;
  };
  // Plain digits run up to 1e20 and down to 0.000001; 1e21 and 1e-7 already take the exponent
  // form. A whole number in plain digits gains ".0", but "1e+21" does not.
  const Case cases[] = {
      {8.0, "8.0"},
      {7.25, "7.25"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {100.0, "100.0"},
      {1e20, "100000000000000000000.0"},
      {123456789012345680000.0, "123456789012345680000.0"},
      {1e21, "1e+21"},
      {1.5e300, "1.5e+300"},
      {0.000001, "0.000001"},
      {0.0000012345, "0.0000012345"},
      {1e-7, "1e-7"},
      {-1.5e-7, "-1.5e-7"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {9007199254740993.0, "9007199254740992.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {std::nan(""), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::doubleToString(c.value), c.text) << c.text;
}

TEST(DoubleToString, ReadsBackToTheSameValue) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    double value;
    static_assert(sizeof value == sizeof bits);
    std::memcpy(&value, &bits, sizeof value);
    // Random bits can form NaN or an infinity; neither text holds "." or "e", and NaN is unequal
    // even to itself.
    if (!std::isfinite(value)) continue;
    const std::string text = runtime::doubleToString(value);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    EXPECT_TRUE(text.find('.') != std::string::npos || text.find('e') != std::string::npos) << text;
  }
}

}  // namespace
