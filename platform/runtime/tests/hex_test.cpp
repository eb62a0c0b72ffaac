/*
 * Checks that each byte becomes two hex digits, lower case by default, and that decoding takes
 * either case but gives nullopt for odd lengths, other characters and a 0x prefix.
 */
#include "platform/runtime/hex.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runtime {
namespace {

TEST(HexTest, EncodesInEitherCaseAndDecodesBoth) {
  const std::vector<std::uint8_t> bytes = {0x00, 0x0f, 0xa5, 0xff};
  EXPECT_EQ(hexEncode(bytes), "000fa5ff");
  EXPECT_EQ(hexEncode(bytes, HexCase::upper), "000FA5FF");
  EXPECT_EQ(hexEncode(std::string_view("Hi")), "4869");
  EXPECT_EQ(hexDecode("000fA5Ff"), bytes);
  EXPECT_EQ(hexDecode(""), std::vector<std::uint8_t>{});
  for (const char* bad : {"0", "abc", "0g", "g0", " 0", "0x00", "\xFF\xFF"}) {
    EXPECT_EQ(hexDecode(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace runtime
