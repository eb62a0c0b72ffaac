/*
 * Table-driven checks of two free functions: UIColorWithHexString, which turns a text into a
 * colour or none, and appendingQueryItems, which adds ready-made query items to a URL. Neither
 * test uses a fixture or stored state, so the rows do not depend on their order. A row pairs an
 * input with its expected result, std::nullopt standing for input that is refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NMBSelkaWidgetExtension/util/ui_color_hex_string.hpp"
#include "NMBSelkaWidgetExtension/util/url_appending_query_items.hpp"

namespace selka {
namespace {

TEST(UIColorWithHexStringTest, SixOrEightHexDigitsAfterTheMarkersAreRemoved) {
  // FF, 81 and 3D are 255, 129 and 61; six digits mean full alpha. fromARGB takes alpha first, but
  // eight digits put it last, so "#FF813D80" is this colour with alpha 0x80 = 128.
  const ui::Color orange = ui::Color::fromARGB(255, 255, 129, 61);
  struct Case {
    const char* text;
    std::optional<ui::Color> colour;
  };
  // A reading that stops early is padded with zeros on the left: "#FF813DZZ" yields 0x00FF813D, so
  // red 00, green FF, blue 81, alpha 3D. Length counts characters, not bytes: U+3000 is three
  // bytes in UTF-8 but one character.
  const Case cases[] = {
      {"#FF813D", orange},
      {"FF813D", orange},
      {"0xFF813D", orange},
      {"#0xff813d", orange},
      {"FF#81#3D", orange},
      {"#FF813D80", orange.withAlpha(128)},
      {"#00000000", ui::Color::fromARGB(0, 0, 0, 0)},
      // Lengths other than 6 or 8 after the removals.
      {"", std::nullopt},
      {"#FFF", std::nullopt},
      {"#FFFF", std::nullopt},
      {"#FF813", std::nullopt},
      {"#FF813D8", std::nullopt},
      {"#FF813D800", std::nullopt},
      // The 8 characters are read like the platform's scanner: digits up to the first other
      // character, after leading white space and a "0X".
      {"#12zz5678", ui::Color::fromARGB(0x12, 0, 0, 0)},
      {"#FFG13D80", ui::Color::fromARGB(0xFF, 0, 0, 0)},
      {"#FF813DZZ", ui::Color::fromARGB(0x3D, 0x00, 0xFF, 0x81)},
      {"0XFF813D", ui::Color::fromARGB(0x3D, 0x00, 0xFF, 0x81)},
      {"0X1234", ui::Color::fromARGB(0xFF, 0x00, 0x12, 0x34)},
      {"  FF813D", ui::Color::fromARGB(0x3D, 0x00, 0xFF, 0x81)},
      {"\tFF813D8", ui::Color::fromARGB(0xD8, 0x0F, 0xF8, 0x13)},
      {"\u3000FF813D8", ui::Color::fromARGB(0xD8, 0x0F, 0xF8, 0x13)},
      // No digit where the reading starts.
      {"ZZ813D80", std::nullopt},
      {"+FF813D8", std::nullopt},
      {"0Xzz1234", std::nullopt},
      {"        ", std::nullopt},
      {" FF813D", std::nullopt},
      {"+FF813D", std::nullopt},
      {"#ＦＦ813D", std::nullopt},
      {"红色红色", std::nullopt},
      {"红色红色红色红色", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UIColorWithHexString(c.text), c.colour);
  }
}

TEST(AppendingQueryItemsTest, ItemsFollowTheQueryAndTheFragmentStaysLast) {
  struct Case {
    const char* url;
    std::vector<std::string> items;
    std::optional<std::string> result;
  };
  // The items follow "?" when there is no query and "&" when there is one; an empty query or one
  // ending in "&" gets no further separator. An empty item list leaves the URL unchanged.
  const Case cases[] = {
      {"tavlin://nimbo.test/movie/1", {"a=1", "b=2"}, "tavlin://nimbo.test/movie/1?a=1&b=2"},
      {"tavlin://nimbo.test/m?x=1#top",
       {"source=home_selka_widget"},
       "tavlin://nimbo.test/m?x=1&source=home_selka_widget#top"},
      {"tavlin://nimbo.test/m?x=1&", {"s=w"}, "tavlin://nimbo.test/m?x=1&s=w"},
      {"tavlin://nimbo.test/m?", {"s=w"}, "tavlin://nimbo.test/m?s=w"},
      {"tavlin://nimbo.test/m#f", {"s=w"}, "tavlin://nimbo.test/m?s=w#f"},
      {"tavlin://nimbo.test/m?x=1#f", {}, "tavlin://nimbo.test/m?x=1#f"},
      // A query that repeats inside the fragment keeps the fragment whole.
      {"https://h.test/p?a#x?a", {"s=w"}, "https://h.test/p?a&s=w#x?a"},
      {"https://h.test/p?q=%20", {"s=w"}, "https://h.test/p?q=%20&s=w"},
      // Items go in as given: one that cannot stand in a URL gives none.
      {"https://h.test/p", {"s=a b"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto url = foundation::URL::URLWithString(c.url);
    ASSERT_TRUE(url);
    const auto result = appendingQueryItems(*url, c.items);
    if (c.result) {
      ASSERT_TRUE(result);
      EXPECT_EQ(result->absoluteString(), *c.result);
    } else {
      EXPECT_FALSE(result);
    }
  }
}

}  // namespace
}  // namespace selka
