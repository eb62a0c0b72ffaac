#include "platform/runtime/text_direction.hpp"

#include <gtest/gtest.h>

#include <string>

namespace runtime {
namespace {

TEST(TextDirection, IsThatOfTheFirstStrongCharacterOutsideIsolates) {
  const struct {
    std::string text;
    StrongDirection direction;
  } cases[] = {
      {"", StrongDirection::none},
      {"2026 👍🏽 …", StrongDirection::none},
      {"Nimbo مرحبا", StrongDirection::leftToRight},
      {"浏览 שלום", StrongDirection::leftToRight},
      {"مرحبا Nimbo", StrongDirection::rightToLeft},
      {"😀😁 2026 שלום עולם", StrongDirection::rightToLeft},
      // A flag's regional indicators are strong left-to-right characters.
      {"🇨🇳 مرحبا", StrongDirection::leftToRight},
      // An isolate's content does not count (RLI ... PDI, then Latin).
      {"\u2067مرحبا\u2069 Nimbo", StrongDirection::leftToRight},
      {"\u2067مرحبا", StrongDirection::none},
      // Invalid UTF-8 before a strong character is skipped.
      {"\xff\xfe"
       "عربي",
       StrongDirection::rightToLeft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(firstStrongDirection(c.text), c.direction);
  }
}

}  // namespace
}  // namespace runtime
