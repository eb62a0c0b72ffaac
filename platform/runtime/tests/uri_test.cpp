/*
 * Pins how Uri reads, normalises, builds, changes and resolves URIs. Parsed text and built parts
 * both end in one normal form, which toString() writes and parse() must read back. The tests keep
 * two kinds of input apart: encoded texts, whose escapes stay, and plain texts such as path
 * segments and query pairs, whose reserved characters are escaped. Malformed text raises
 * FormatException; parts that contradict each other or a port out of range raise ArgumentError.
 */
#include "platform/runtime/uri.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/errors.hpp"

namespace runtime {

// Lets GoogleTest print a Uri in failure messages. It is found through the namespace of its
// argument, so it has to stand in runtime itself and not in the unnamed namespace below.
void PrintTo(const Uri& uri, std::ostream* out) { *out << '"' << uri.toString() << '"'; }

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pair;

// One input with its expected normal form and components. An empty string here stands for a
// component that is absent or empty, which this table cannot tell apart; a port of 0 means that
// none is given and the scheme has no known default.
struct ParseCase {
  const char* input;
  const char* text;  // toString()
  const char* scheme;
  const char* host;
  int port;
  const char* path;
  const char* query;
  const char* fragment;
};

TEST(UriTest, ParsesAndNormalises) {
  // In the first row "%41" becomes "A" and is then lowered with the host, ":80" goes as the
  // default of http, and "/a/./b/../c" shrinks to "/a/c". "%7e" turns into "~", but "%2f" stays an
  // escape, with upper-case digits, since a bare "/" would split the segment. A relative path such
  // as "../a/./b" keeps its dots, as there is no base yet to resolve them against.
  const ParseCase cases[] = {
      // Case, escapes of unreserved characters, dot segments and the default port.
      {"HTTP://Ex%41mple.COM:80/a/./b/../c%7e%2f?q=%41+b&x#Fr%61g",
       "http://example.com/a/c~%2F?q=A+b&x#Frag", "http", "example.com", 80, "/a/c~%2F", "q=A+b&x",
       "Frag"},
      {"https://user:pw@[::1]:8443/x", "https://user:pw@[::1]:8443/x", "https", "::1", 8443, "/x",
       "", ""},
      {"http://x/a/../../b", "http://x/b", "http", "x", 80, "/b", "", ""},
      {"../a/./b", "../a/./b", "", "", 0, "../a/./b", "", ""},
      {"mailto:a@b.test", "mailto:a@b.test", "mailto", "", 0, "a@b.test", "", ""},
      {"file:///a/b", "file:///a/b", "file", "", 0, "/a/b", "", ""},
      {"", "", "", "", 0, "", "", ""},
      // What a URI cannot hold is encoded when its place is clear.
      {"http://x/a b/中?k=中 文", "http://x/a%20b/%E4%B8%AD?k=%E4%B8%AD%20%E6%96%87", "http", "x",
       80, "/a%20b/%E4%B8%AD", "k=%E4%B8%AD%20%E6%96%87", ""},
      {"http://x/?a[]=1", "http://x/?a%5B%5D=1", "http", "x", 80, "/", "a%5B%5D=1", ""},
      {"http://x/100%", "http://x/100%25", "http", "x", 80, "/100%25", "", ""},
      {"a#b#c", "a#b%23c", "", "", 0, "a", "", "b%23c"},
      {"http://x:/p", "http://x/p", "http", "x", 80, "/p", "", ""},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.input);
    const Uri uri = Uri::parse(c.input);
    EXPECT_EQ(uri.toString(), c.text);
    EXPECT_EQ(uri.scheme(), c.scheme);
    EXPECT_EQ(uri.host(), c.host);
    EXPECT_EQ(uri.port(), c.port);
    EXPECT_EQ(uri.path(), c.path);
    EXPECT_EQ(uri.query(), c.query);
    EXPECT_EQ(uri.fragment(), c.fragment);
    // The text form reads back as the same URI.
    EXPECT_EQ(Uri::parse(uri.toString()), uri);
  }
}

TEST(UriTest, KnowsWhichComponentsArePresent) {
  // The bare "?" and "#" give a query and a fragment that are present but empty.
  const Uri full = Uri::parse("https://h.test:8080/p?#");
  EXPECT_TRUE(full.hasScheme());
  EXPECT_TRUE(full.hasAuthority());
  EXPECT_TRUE(full.hasPort());
  EXPECT_EQ(full.authority(), "h.test:8080");
  EXPECT_TRUE(full.hasQuery());  // an empty query is still a query
  EXPECT_TRUE(full.hasFragment());

  const Uri bare = Uri::parse("https://h.test/p");
  EXPECT_FALSE(bare.hasPort());
  // port() falls back to the scheme's default even when hasPort() is false; for a scheme without a
  // known default it gives 0.
  EXPECT_EQ(bare.port(), 443);
  EXPECT_FALSE(bare.hasQuery());
  EXPECT_FALSE(bare.hasFragment());
  EXPECT_EQ(Uri::parse("foo://h").port(), 0);
  EXPECT_FALSE(Uri::parse("/p").hasAuthority());
}

TEST(UriTest, DecodesPathSegments) {
  // The path is split at "/" before it is decoded, so "a%2Fb" stays one segment. "+" is not a
  // space in a path, and the trailing "/" adds an empty last segment.
  EXPECT_THAT(Uri::parse("http://x/a%2Fb/c%20d+e/%E4%B8%AD/").pathSegments(),
              ElementsAre("a/b", "c d+e", "中", ""));
  // A lone "/" gives no segments, the same as an empty path.
  EXPECT_THAT(Uri::parse("http://x/").pathSegments(), ElementsAre());
  EXPECT_THAT(Uri::parse("http://x").pathSegments(), ElementsAre());
  EXPECT_THAT(Uri::parse("a/b").pathSegments(), ElementsAre("a", "b"));
  // An escape that forms no UTF-8 reads as U+FFFD instead of failing.
  EXPECT_THAT(Uri::parse("http://x/%FF").pathSegments(), ElementsAre("\xEF\xBF\xBD"));
}

TEST(UriTest, DecodesQueryParametersInOrder) {
  // Pairs are split at "&" and "=" before decoding, so "%26%3D%2B" arrives whole as "&=+". The
  // empty piece between "&&" is dropped, while "c" without "=" counts as a key with an empty
  // value.
  const Uri uri = Uri::parse("http://x/?b=x+y&a=1&a=2&c&&d=%26%3D%2B&e=%E4%B8%AD");
  const QueryParameters params = uri.queryParameters();
  EXPECT_THAT(params.keys(), ElementsAre("b", "a", "c", "d", "e"));
  EXPECT_EQ(params.value("b"), "x y");
  EXPECT_EQ(params.value("a"), "2");  // the last of a repeated key, in the first one's place
  EXPECT_EQ(params.value("c"), "");
  EXPECT_EQ(params.value("d"), "&=+");
  EXPECT_EQ(params.value("e"), "中");
  EXPECT_EQ(params.value("missing"), std::nullopt);
  EXPECT_THAT(uri.queryParametersAll(),
              ElementsAre(Pair("b", ElementsAre("x y")), Pair("a", ElementsAre("1", "2")),
                          Pair("c", ElementsAre("")), Pair("d", ElementsAre("&=+")),
                          Pair("e", ElementsAre("中"))));
  EXPECT_TRUE(Uri::parse("http://x/?").queryParameters().empty());
}

TEST(UriTest, RejectsTextWithoutAReading) {
  const char* bad[] = {
      "http://x:99999/",  // port too large
      "http://x:8a/",     // port not a number
      "http://[::1/",     // unclosed IP literal
      "http://[zz]/",     // not an IPv6 address
      "1http://x",        // scheme must start with a letter
      ":foo",             // empty scheme
      "a b:c",            // ":" in the first segment of a relative path
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Uri::parse(text), FormatException);
    // tryParse turns the same failures into an empty optional.
    EXPECT_EQ(Uri::tryParse(text), std::nullopt);
  }
  // The message names the fault, never the text, which may carry a token.
  try {
    Uri::parse("http://x:bad/?token=SECRET");
    FAIL() << "no exception";
  } catch (const FormatException& e) {
    EXPECT_THAT(e.toString(), HasSubstr("Invalid port"));
    EXPECT_THAT(e.toString(), Not(HasSubstr("SECRET")));
  }
}

TEST(UriTest, BuilderEncodesEveryComponent) {
  const Uri uri = Uri::fromParts({
      .scheme = "HTTPS",
      .host = "Api.Test",
      .port = 8080,
      .pathSegments = std::vector<std::string>{"a/b?c", "x y", "中", "100%"},
      .queryParameters = QueryList{{"q", "a b&c=d+e"}, {"k", "ü"}, {"q", "2"}},
      .fragment = "f g",
  });
  // A space becomes "%20" in the path and the fragment but "+" in the query, and a real "+" there
  // becomes "%2B". The repeated "q" is written twice, in the order given.
  EXPECT_EQ(uri.toString(),
            "https://api.test:8080/a%2Fb%3Fc/x%20y/%E4%B8%AD/"
            "100%25?q=a+b%26c%3Dd%2Be&k=%C3%BC&q=2#f%20g");
  // What goes in comes back out.
  const Uri back = Uri::parse(uri.toString());
  EXPECT_THAT(back.pathSegments(), ElementsAre("a/b?c", "x y", "中", "100%"));
  // The single-value view keeps the later "2" at the place of the first "q"; the view of all
  // values below holds both.
  EXPECT_THAT(back.queryParameters(), (QueryParameters{{"q", "2"}, {"k", "ü"}}));
  EXPECT_THAT(back.queryParametersAll()[0], Pair("q", ElementsAre("a b&c=d+e", "2")));
}

TEST(UriTest, DotSegmentsFromPlainTextsStayNames) {
  // An id ".." from outside must not move a request up the path.
  const Uri uri =
      Uri::fromParts({.scheme = "https",
                      .host = "h",
                      .pathSegments = std::vector<std::string>{"users", "..", ".", "profile"}});
  EXPECT_EQ(uri.toString(), "https://h/users/%2E%2E/%2E/profile");
  // "." is an unreserved character, and parsing undoes escapes of such characters elsewhere, as
  // with "%7e". Segments made of escaped dots must still come back as names and not climb the
  // path.
  EXPECT_THAT(Uri::parse(uri.toString()).pathSegments(),
              ElementsAre("users", "..", ".", "profile"));
  // The path given to https() is plain text too, so its ".." is also escaped and kept.
  EXPECT_EQ(Uri::https("h", "/a/../b").toString(), "https://h/a/%2E%2E/b");
}

TEST(UriTest, BuilderTakesEncodedTextsAndHosts) {
  // path, query and fragment are encoded texts: escapes stay, the rest is encoded.
  EXPECT_EQ(
      Uri::fromParts({.scheme = "http", .host = "h", .path = "a%2Fb/c d?#", .query = "x=%41 #"})
          .toString(),
      "http://h/a%2Fb/c%20d%3F%23?x=A%20%23");
  // An IPv6 host may be given without brackets and gains them in the text; port 80 disappears as
  // the default of http.
  EXPECT_EQ(Uri::fromParts({.scheme = "http", .host = "::1", .port = 80}).toString(),
            "http://[::1]");
  // A file URI without a host is still written with an empty authority, hence three slashes.
  EXPECT_EQ(Uri::fromParts({.scheme = "file", .path = "/tmp/a b"}).toString(), "file:///tmp/a%20b");
  // Without scheme and authority a ":" in the first segment must not read as a scheme.
  const Uri relative = Uri::fromParts({.pathSegments = std::vector<std::string>{"a:b", "c"}});
  // Reading the text back, instead of comparing it with a fixed string, leaves open how the
  // builder keeps the colon from ending a scheme.
  EXPECT_EQ(Uri::parse(relative.toString()).scheme(), "");
  EXPECT_THAT(Uri::parse(relative.toString()).pathSegments(), ElementsAre("a:b", "c"));
  // Nor may a path starting "//" read as an authority.
  const Uri slashes = Uri::fromParts({.scheme = "x", .path = "//evil.test/p"});
  EXPECT_FALSE(Uri::parse(slashes.toString()).hasAuthority());
}

TEST(UriTest, BuilderRefusesBadComponents) {
  EXPECT_THROW(Uri::fromParts({.scheme = "1x"}), FormatException);
  EXPECT_THROW(Uri::fromParts({.scheme = "a b"}), FormatException);
  EXPECT_THROW(Uri::fromParts({.host = "evil.test/x"}), FormatException);
  EXPECT_THROW(Uri::fromParts({.host = "a@b"}), FormatException);
  EXPECT_THROW(Uri::fromParts({.host = "[::1"}), FormatException);
  // A host with ":" in it has to be an IPv6 address, and "zz" is not hexadecimal.
  EXPECT_THROW(Uri::fromParts({.host = "1:2:zz"}), FormatException);
  // 65535 is the highest port, so this is the first one refused.
  EXPECT_THROW(Uri::fromParts({.host = "h", .port = 65536}), ArgumentError);
  EXPECT_THROW(Uri::fromParts({.host = "h", .port = -1}), ArgumentError);
  EXPECT_THROW(Uri::fromParts({.path = "a", .pathSegments = std::vector<std::string>{"b"}}),
               ArgumentError);
  // An empty list still counts as given, so it clashes with query. Leaving the field out is the
  // way to say nothing.
  EXPECT_THROW(Uri::fromParts({.query = "a", .queryParameters = QueryList{}}), ArgumentError);
}

TEST(UriTest, HttpBuildersEncodeThePlainPath) {
  // The path is plain text here, so "%" becomes "%25" and "?" becomes "%3F" instead of starting
  // the query.
  EXPECT_EQ(Uri::https("example.test", "/p/100%/a b?", {{"x", "1 2"}}).toString(),
            "https://example.test/p/100%25/a%20b%3F?x=1+2");
  // The first argument is a whole authority with optional user info and port. The host is lowered,
  // the user info keeps its case, and the path gains its leading "/".
  EXPECT_EQ(Uri::http("User@Host.test:8080", "p").toString(), "http://User@host.test:8080/p");
  EXPECT_EQ(Uri::https("[::1]:443").toString(), "https://[::1]");
  EXPECT_THROW(Uri::https("h.test/x"), FormatException);
  EXPECT_THROW(Uri::https("h.test:port"), FormatException);
}

TEST(UriTest, ReplaceKeepsWhatIsNotGiven) {
  const Uri uri = Uri::parse("https://h.test/a?x=1#f");
  // A given query replaces the old one as a whole; "x=1" is not merged in.
  EXPECT_EQ(uri.replace({.queryParameters = QueryList{{"y", "2 3"}}}).toString(),
            "https://h.test/a?y=2+3#f");
  EXPECT_EQ(uri.replace({.pathSegments = std::vector<std::string>{"b c", "d"}}).toString(),
            "https://h.test/b%20c/d?x=1#f");
  EXPECT_EQ(uri.replace({.scheme = "http", .port = 8080}).toString(), "http://h.test:8080/a?x=1#f");
  // An empty list leaves an empty query, so the "?" stays.
  EXPECT_EQ(uri.replace({.queryParameters = QueryList{}}).toString(), "https://h.test/a?#f");
  // Leaving a field out of replace() keeps the old value, so dropping the fragment has its own
  // call.
  EXPECT_EQ(uri.removeFragment().toString(), "https://h.test/a?x=1");

  // To change single parameters, edit the decoded copy and pass its entries back: set() overwrites
  // "x" in its place and appends "z".
  QueryParameters params = uri.queryParameters();
  params.set("x", "9");
  params.set("z", "&");
  EXPECT_EQ(uri.replace({.queryParameters = params.entries()}).toString(),
            "https://h.test/a?x=9&z=%26#f");
}

TEST(UriTest, ResolvesReferences) {
  // The base's last segment "d;p" gives way to the reference's path, so "g" lands in "/b/c/". "?y"
  // keeps the path, and "#s" or an empty reference keeps the query too. "../../../g" climbs one
  // level more than there is, and the surplus is dropped. "https:x" has its own scheme and ignores
  // the base.
  const Uri base = Uri::parse("http://a/b/c/d;p?q");
  const std::pair<const char*, const char*> cases[] = {
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"", "http://a/b/c/d;p?q"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../../../g", "http://a/g"},
      {"https:x", "https:x"},
  };
  for (const auto& [reference, expected] : cases) {
    SCOPED_TRACE(reference);
    EXPECT_EQ(base.resolve(reference).toString(), expected);
  }
}

TEST(UriTest, EncodesAndDecodesComponents) {
  EXPECT_EQ(Uri::encodeComponent("a b/?&=+é!~*'()"), "a%20b%2F%3F%26%3D%2B%C3%A9!~*'()");
  // Unlike encodeComponent, the query form writes a space as "+" and escapes "*".
  EXPECT_EQ(Uri::encodeQueryComponent("a b+c~*&"), "a+b%2Bc~%2A%26");
  // encodeFull takes a complete URI, so the delimiters ":", "/", "?", "=" and "#" stay as they
  // are.
  EXPECT_EQ(Uri::encodeFull("http://h/a b?x=中#f"), "http://h/a%20b?x=%E4%B8%AD#f");
  // "+" stays a plus here; decodeQueryComponent reads it as a space.
  EXPECT_EQ(Uri::decodeComponent("%E4%B8%AD+%2b"), "中++");
  EXPECT_EQ(Uri::decodeQueryComponent("a+b%2B"), "a b+");
  for (const char* bad : {"%", "%4", "a%zz", "%G0"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Uri::decodeComponent(bad), ArgumentError);
  }
  // The escape is well formed but its byte is not UTF-8, hence a different exception from the
  // broken escapes above. pathSegments() reads the same byte as U+FFFD instead.
  EXPECT_THROW(Uri::decodeComponent("%FF"), FormatException);
}

}  // namespace
}  // namespace runtime
