/*
 * Pins percent-encoding from three sides: which bytes the named sets let through, how
 * percentEncode escapes the rest, and how escapes are checked and decoded. The encoder and
 * isPercentEncoded both take a set naming the bytes that may stand for themselves; decoding takes
 * none.
 */
#include "platform/runtime/percent_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

namespace runtime {
namespace {

namespace sets = percent_sets;

// Every byte of the named sets against the characters RFC 3986 lists for them.
TEST(PercentEncodeSetTest, NamedSetsHoldExactlyTheirCharacters) {
  const std::string alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  struct Case {
    const char* name;
    const PercentEncodeSet& set;
    std::string members;
  };
  const Case cases[] = {
      {"unreserved", sets::kUnreserved, alnum + "-._~"},
      {"reg-name", sets::kRegName, alnum + "-._~!$&'()*+,;="},
      {"userinfo", sets::kUserInfo, alnum + "-._~!$&'()*+,;=:"},
      {"pchar", sets::kPathChar, alnum + "-._~!$&'()*+,;=:@"},
      {"path", sets::kPath, alnum + "-._~!$&'()*+,;=:@/"},
      {"query", sets::kQuery, alnum + "-._~!$&'()*+,;=:@/?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter is an int because a one-byte type could never reach 256 and the loop would not
    // end. The cast below can give negative chars from 128 up, so contains() must cope with those.
    for (int byte = 0; byte < 256; ++byte) {
      const char ch = static_cast<char>(byte);
      EXPECT_EQ(c.set.contains(ch), c.members.find(ch) != std::string::npos) << byte;
    }
  }
  // "%" never stands for itself, whatever a set is built from.
  EXPECT_FALSE((sets::kUnreserved + "%").contains('%'));
}

TEST(PercentEncodeTest, EscapesEveryOtherByteWithUpperCaseDigits) {
  EXPECT_EQ(percentEncode("a b/c%d~\xE4\xB8\xAD", sets::kUnreserved), "a%20b%2Fc%25d~%E4%B8%AD");
  // In form encoding the space becomes "+", so a real "+" must become "%2B" or the two would read
  // back alike.
  EXPECT_EQ(percentEncode("a b+c", sets::kUnreserved, true), "a+b%2Bc");
  // The explicit length keeps the NUL; without it the string would end before its first byte.
  EXPECT_EQ(percentEncode(std::string("\0\xFF", 2), sets::kPath), "%00%FF");
  EXPECT_EQ(percentEncode("", sets::kPath), "");
  // A set that keeps the space keeps it even in form encoding.
  EXPECT_EQ(percentEncode("a b", sets::kUnreserved + " ", true), "a b");
}

TEST(PercentEncodeTest, ChecksAndDecodesEscapes) {
  EXPECT_TRUE(isPercentEncoded("a=1&b=%2B%2b/?", sets::kQuery));
  // In "%2%41" the first "%" is followed by "2%", which is no pair of hex digits, even though a
  // whole escape comes next. "a#b" fails because "#" is outside the query set.
  for (const char* bad : {"a b", "%", "%2", "%zz", "a#b", "%2%41"}) {
    EXPECT_FALSE(isPercentEncoded(bad, sets::kQuery)) << bad;
  }

  struct Case {
    const char* in;
    bool plusAsSpace;
    PercentDecodeFault fault;
    const char* out;  // on success
  };
  const Case cases[] = {
      {"a%20b+c%2b", false, PercentDecodeFault::none, "a b+c+"},
      {"a%20b+c", true, PercentDecodeFault::none, "a b c"},
      {"%E4%b8%AD", false, PercentDecodeFault::none, "\xE4\xB8\xAD"},
      {"ab%4", false, PercentDecodeFault::truncated, nullptr},
      {"ab%", false, PercentDecodeFault::truncated, nullptr},
      {"%g0", false, PercentDecodeFault::notHex, nullptr},
      {"%0g%4", false, PercentDecodeFault::notHex, nullptr},  // the first fault counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string out;
    EXPECT_EQ(percentDecode(c.in, out, c.plusAsSpace), c.fault);
    const auto decoded = percentDecoded(c.in, c.plusAsSpace);
    EXPECT_EQ(decoded.has_value(), c.out != nullptr);
    // After a fault the test leaves the content of out open. percentDecode tells which fault it
    // was, while percentDecoded gives just an empty optional.
    if (c.out) {
      EXPECT_EQ(out, c.out);
      EXPECT_EQ(decoded, c.out);
    }
  }
}

}  // namespace
}  // namespace runtime
