/*
 * Checks URL parsing, the joining of path components and the editing of a query, mostly through
 * tables of texts and results. Malformed text must come back as nullopt, while a well-formed URL
 * without a usable port must still parse.
 */
#include "platform/foundation/url.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/url_components.hpp"

namespace foundation {
namespace {

TEST(URLTest, AppendingPathComponentJoinsAsOnePiece) {
  struct Case {
    const char* base;
    const char* component;
    const char* expected;
  };
  // One slash joins base and component whether neither, one or both bring their own. In the
  // component "?", "#" and "%" are encoded, so they stay path text; a query of the base moves
  // behind the new path.
  const Case cases[] = {
      {"https://api.example.test", "v1/days/today", "https://api.example.test/v1/days/today"},
      {"https://api.example.test", "/v1/days/today", "https://api.example.test/v1/days/today"},
      {"https://api.example.test/", "/x", "https://api.example.test/x"},
      {"https://api.example.test/base", "x", "https://api.example.test/base/x"},
      {"https://api.example.test", "", "https://api.example.test"},
      {"https://h.test", "a b?c#d%", "https://h.test/a%20b%3Fc%23d%25"},
      {"https://h.test/p?q=1", "x", "https://h.test/p/x?q=1"},
  };
  for (const auto& c : cases) {
    auto base = URL::URLWithString(c.base);
    ASSERT_TRUE(base) << c.base;
    EXPECT_EQ(base->appendingPathComponent(c.component).absoluteString(), c.expected);
  }
}

TEST(URLTest, PartsAndInvalidTexts) {
  auto url = URL::URLWithString("HTTPS://Log.Example.test:8443/api/x?alt=json");
  ASSERT_TRUE(url);
  // The scheme is lowercased, whereas the host keeps its capitals.
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->host(), "Log.Example.test");
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->path(), "/api/x");
  EXPECT_EQ(url->query(), "alt=json");
  for (const char* bad : {"https://a b", "http://x/%zz", "ht tp://x"}) {
    EXPECT_EQ(URL::URLWithString(bad), std::nullopt) << bad;
  }
}

TEST(URLTest, PortIsDigitsUpToSixteenBits) {
  // Text after the port's digits is no path: the text is refused, not split.
  for (const char* bad :
       {"http://h:7F/", "http://h:80x", "//h:1a", "http://[::1]:8x/", "http://u@h:1:2/"}) {
    // Both parsers must refuse the same texts, so one cannot accept what the other rejects.
    EXPECT_EQ(URL::URLWithString(bad), std::nullopt) << bad;
    EXPECT_EQ(URLComponents::fromString(bad), std::nullopt) << bad;
  }
  struct Case {
    const char* text;
    std::optional<int> port;
  };
  // An out-of-range number such as 99999 leaves the URL valid but without a port, unlike stray
  // letters. Zero is a port, and "0080" reads as 80.
  const Case cases[] = {
      {"http://h:65535/", 65535},        {"http://h:0/", 0},           {"http://h:0080", 80},
      {"http://h:99999/", std::nullopt}, {"http://h:/", std::nullopt}, {"http://h/", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto url = URL::URLWithString(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->port(), c.port) << c.text;
  }
}

TEST(URLComponentsTest, PercentEncodedQueryIsCheckedNotRewritten) {
  auto components = URLComponents::fromString("https://log.example.test/api/feedback");
  ASSERT_TRUE(components);
  EXPECT_TRUE(components->setPercentEncodedQuery("alt=json&apikey=abc%2B1"));
  EXPECT_EQ(components->url()->absoluteString(),
            "https://log.example.test/api/feedback?alt=json&apikey=abc%2B1");
  // A space, a cut-off escape, non-hex digits and a "#", which would begin a fragment, are
  // refused. The checks below show that a refused call keeps the earlier query.
  for (const char* bad : {"a=b c", "a=%2", "a=%zz", "a=#"}) {
    EXPECT_FALSE(components->setPercentEncodedQuery(bad)) << bad;
  }
  EXPECT_EQ(components->percentEncodedQuery(), "alt=json&apikey=abc%2B1");
  EXPECT_TRUE(components->setPercentEncodedQuery(std::nullopt));
  EXPECT_EQ(components->url()->absoluteString(), "https://log.example.test/api/feedback");
  EXPECT_EQ(URLComponents::fromString("https://a b/"), std::nullopt);
}

}  // namespace
}  // namespace foundation
