/*
 * Pins how ParameterValue picks its kind from the C++ argument and how each kind is written as
 * wire text. The kind takes part in equality, so an integer and a real of the same value differ.
 */
#include "cryptology/parameter_value.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace cryptology {
namespace {

// A full 64-bit unsigned could not be held without loss, so it does not convert.
static_assert(!std::is_constructible_v<ParameterValue, std::uint64_t>);
static_assert(std::is_constructible_v<ParameterValue, std::uint32_t>);

TEST(ParameterValueTest, KindFollowsTheArgument) {
  // A literal must not end up as a boolean: pointer to bool is a standard conversion and would win
  // over the user-defined one to std::string.
  EXPECT_EQ(ParameterValue("x").kind(), ParameterValue::Kind::text);
  EXPECT_EQ(ParameterValue(std::string("x")).kind(), ParameterValue::Kind::text);
  EXPECT_EQ(ParameterValue(7).kind(), ParameterValue::Kind::integer);
  EXPECT_EQ(ParameterValue(std::uint32_t{7}).kind(), ParameterValue::Kind::integer);
  EXPECT_EQ(ParameterValue(7.0).kind(), ParameterValue::Kind::real);
  EXPECT_EQ(ParameterValue(true).kind(), ParameterValue::Kind::boolean);
  EXPECT_NE(ParameterValue(7), ParameterValue(7.0));
}

TEST(ParameterValueTest, WireText) {
  struct Case {
    ParameterValue value;
    std::string text;
  };
  // Whole doubles are written without a fraction up to 9999999999999998, the largest double below
  // 1e16; 1e16 itself takes the exponent form. Text comes out unescaped, as "a b&c" shows.
  const std::vector<Case> cases = {
      {1700000000.0, "1700000000"},
      {1.7e9, "1700000000"},
      {-2.0, "-2"},
      {0.0, "0"},
      {9999999999999998.0, "9999999999999998"},
      {1e16, "1e+16"},
      {0.1, "0.1"},
      {1700000000.5, "1700000000.5"},
      {1.0 / 3.0, "0.3333333333333333"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {42, "42"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {true, "true"},
      {false, "false"},
      {"a b&c", "a b&c"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.wireText(), c.text);
  }
}

}  // namespace
}  // namespace cryptology
