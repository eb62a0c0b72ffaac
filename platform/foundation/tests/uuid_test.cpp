/*
 * Checks the form and variety of random UUID texts, then their fixed bits with a constant source.
 */
#include "platform/foundation/uuid.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace foundation {
namespace {

TEST(UUIDTest, RandomVersionFourTextsThatDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const auto text = UUID().uuidString();
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[8], '-');
    // Position 14 holds the version, position 19 the variant.
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 100u);
  UUID::setRandomSource([] { return std::uint64_t{0}; });
  // Even with all random bits zero, version 4 and variant 8 remain.
  EXPECT_EQ(UUID().uuidString(), "00000000-0000-4000-8000-000000000000");
  UUID::setRandomSource(nullptr);
}

}  // namespace
}  // namespace foundation
