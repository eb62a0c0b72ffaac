/*
 * Checks the exact text that the URL-encoded and multipart encoders write, comparing whole strings
 * so that a change in escaping, order or line ends shows. The multipart tests pass a lambda as the
 * random source, which fixes the boundary and lets the expected body be spelled out. The hostile
 * inputs are characters that would otherwise end a field, a header or a line. They must come out
 * escaped, be left out as an empty optional, or raise ArgumentError.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/foundation/multipart_form_data_body_parameters.hpp"
#include "platform/foundation/url_encoded_serialization.hpp"
#include "platform/runtime/errors.hpp"

namespace foundation {
namespace {

TEST(URLEncodedSerializationTest, KeepsUnreservedSlashAndQuestionMarkOnly) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Text outside ASCII is escaped byte by byte from its UTF-8 form, so one character can give
  // several escapes: é is the two bytes C3 A9 and becomes %C3%A9. The NUL case passes its length
  // because a plain C string would end before it.
  const Case cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"/?", "/?"},
      {" ", "%20"},
      {"+", "%2B"},
      {"&=", "%26%3D"},
      {":#[]@", "%3A%23%5B%5D%40"},
      {"!$'()*,;", "%21%24%27%28%29%2A%2C%3B"},
      {"%", "%25"},
      {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"\r\n", "%0D%0A"},
      {std::string("\0", 1), "%00"},
      {"é", "%C3%A9"},
      {"中", "%E4%B8%AD"},
  };
  for (const auto& c : cases) EXPECT_EQ(URLEncodedSerialization::escape(c.in), c.out) << c.in;
}

TEST(URLEncodedSerializationTest, PairsCannotAddOrReplaceFields) {
  // The & and = inside a name or value are escaped before the pairs are joined, so "1&user=x"
  // stays one value and adds no user field.
  EXPECT_EQ(URLEncodedSerialization::string({{"note", "1&user=x"}, {"a b", "c=d"}}),
            "note=1%26user%3Dx&a%20b=c%3Dd");
  EXPECT_EQ(URLEncodedSerialization::string({}), "");
}

TEST(URLEncodedSerializationTest, ValuesAreWrittenAsText) {
  // A null leaves its name with an empty value, and 8.0 keeps its decimal part. The nested list is
  // first written as compact JSON, [1,"a"], and that text is then escaped as one value.
  const auto object =
      runtime::json::decode(R"({"s":"x y","i":42,"r":8.0,"t":true,"n":null,"l":[1,"a"]})");
  EXPECT_EQ(URLEncodedSerialization::stringWithObject(object),
            "s=x%20y&i=42&r=8.0&t=true&n=&l=%5B1%2C%22a%22%5D");
  // A top-level list has no names to pair with its values, so it is an error and not an empty
  // string.
  EXPECT_THROW(URLEncodedSerialization::stringWithObject(runtime::Json::array()),
               runtime::ArgumentError);
}

TEST(MultipartFormDataTest, BoundaryIsSixteenHexDigitsFromTheRandomSource) {
  // Two 32-bit draws make the 16 digits. Each is padded with zeros to eight, so 0x1 gives 00000001
  // and the length stays fixed.
  std::uint32_t draws[] = {0x1, 0xdeadbeef};
  int next = 0;
  MultipartFormDataBodyParameters body({}, [&] { return draws[next++]; });
  EXPECT_EQ(body.boundary(), "00000001deadbeef");
  EXPECT_EQ(body.contentType(), "multipart/form-data; boundary=00000001deadbeef");

  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    // An empty function as the source must still give a usable boundary.
    const auto b = MultipartFormDataBodyParameters::randomBoundary({});
    ASSERT_EQ(b.size(), 16u);
    EXPECT_EQ(b.find_first_not_of("0123456789abcdef"), std::string::npos) << b;
    seen.insert(b);
  }
  // Twenty boundaries that were all equal would leave one entry in the set, so this catches a
  // constant fallback.
  EXPECT_GT(seen.size(), 1u);
}

TEST(MultipartFormDataTest, TextAndFilePartsInOrder) {
  std::vector<MultipartFormDataBodyParameters::Part> parts;
  parts.push_back(*MultipartFormDataBodyParameters::Part::text("alt", "json"));
  // The length 5 keeps the trailing NUL in the content; without it the string would stop after PNG
  // and the test would miss binary handling.
  parts.push_back(MultipartFormDataBodyParameters::Part::file("image", std::string("\x89PNG\0", 5),
                                                              "a.png", "image/png"));
  MultipartFormDataBodyParameters body(std::move(parts), [] { return 0xabcU; });
  const std::string b = "00000abc00000abc";
  EXPECT_EQ(body.buildEntity(),
            "--" + b + "\r\nContent-Disposition: form-data; name=\"alt\"\r\n\r\njson\r\n" + "--" +
                b + "\r\nContent-Disposition: form-data; name=\"image\"; filename=\"a.png\"\r\n" +
                "Content-Type: image/png\r\n\r\n" + std::string("\x89PNG\0", 5) + "\r\n" + "--" +
                b + "--\r\n");
}

TEST(MultipartFormDataTest, NamesCannotBreakOutOfTheirHeader) {
  std::vector<MultipartFormDataBodyParameters::Part> parts;
  // The quote, CR and LF become %22, %0D and %0A, while the colon and the space stay. The name
  // thus remains inside its quotes on one header line.
  parts.push_back(*MultipartFormDataBodyParameters::Part::text("a\"\r\nX-Evil: 1", "v"));
  MultipartFormDataBodyParameters body(std::move(parts), [] { return 1U; });
  EXPECT_NE(body.buildEntity().find("name=\"a%22%0D%0AX-Evil: 1\""), std::string::npos);

  EXPECT_EQ(MultipartFormDataBodyParameters::Part::text("k", "\xff"), std::nullopt)
      << "a value that is not UTF-8 is left out";
  std::vector<MultipartFormDataBodyParameters::Part> bad;
  // Part::file itself takes the type with a line break. The error has to come by the time the
  // entity is built, since the type is written into a header line as it stands.
  bad.push_back(MultipartFormDataBodyParameters::Part::file("f", "", "f", "image/png\r\nX: 1"));
  EXPECT_THROW(MultipartFormDataBodyParameters(std::move(bad)).buildEntity(),
               runtime::ArgumentError);
}

}  // namespace
}  // namespace foundation
