/*
 * Tests request signing at two levels. createSignatureFromMethod joins method, encoded path,
 * optional token and timestamp with "&" and signs that with HMAC-SHA1;
 * createSignedParametersFromMethod reads a clock, signs, and puts the result into the parameters
 * as "_sig" and "_ts". A few literal signatures anchor the whole chain, and the table tests
 * rebuild the expected content and sign it through hmacOf. Clocks are passed in, so all results
 * but those of the system clock test are repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cryptology/nmb_encryptor.hpp"
#include "cryptology/nmb_request_signature.hpp"
#include "cryptology/tests/test_support.hpp"

namespace cryptology {
namespace {

constexpr std::string_view kSecret = "0123456789abcdef";
constexpr double kTimestamp = 1700000000;

// Signs with kSecret, so it can only be compared with signatures made with that secret. value()
// throws if no HMAC comes back, which fails the test instead of matching none with none.
std::string hmacOf(const std::string& content) {
  return NMBEncryptor::HMACSHA1ForText(content, kSecret).value();
}

// Captures the number by value, so the returned clock stays valid after this call ends.
SignatureClock fixedClock(double seconds) {
  return [seconds] { return seconds; };
}

// The literals do not pass through hmacOf, so they also catch a change in HMACSHA1ForText that
// would shift both sides of the table tests alike. The first two calls differ in method case and
// outer slashes yet must give the same signature.
TEST(RequestSignatureTest, KnownSignatures) {
  EXPECT_EQ(NMBRequestSignature::createSignatureFromMethod("get", "api/v2/calendar/today",
                                                           std::nullopt, kSecret, kTimestamp),
            "f610r1tRpKLjcpzNPr2L1n2zqUg=");
  EXPECT_EQ(NMBRequestSignature::createSignatureFromMethod("GET", "/api/v2/calendar/today/",
                                                           std::nullopt, kSecret, kTimestamp),
            "f610r1tRpKLjcpzNPr2L1n2zqUg=");
  EXPECT_EQ(NMBRequestSignature::createSignatureFromMethod("get", "api/v2/calendar/today", "tok123",
                                                           kSecret, kTimestamp),
            "qSNKVGv/gOXe+wPR9bj126UW+Cw=");
}

// The encoded path is private; it is seen through the signature of "GET&<path>&1700000000".
TEST(RequestSignatureTest, EncodedPaths) {
  struct Case {
    std::optional<std::string_view> path;
    std::optional<std::string_view> encoded;  // none: no signature at all
  };
  // Escapes are decoded first and the result is encoded again, "/" included. So "/a%20b/c" becomes
  // "/a b/c" and then "%2Fa%20b%2Fc", the same as for a raw space, and "/a%2Fb" signs like "/a/b".
  // A "?" or "#" stays part of the path. A path that is empty once its slashes are trimmed, or
  // that cannot be decoded, has no encoded form.
  const std::vector<Case> cases = {
      {"api/v2/calendar/today", "%2Fapi%2Fv2%2Fcalendar%2Ftoday"},
      {"/api/v2/calendar/today/", "%2Fapi%2Fv2%2Fcalendar%2Ftoday"},
      {"/api/v2/topic/post", "%2Fapi%2Fv2%2Ftopic%2Fpost"},
      {"/a b/c/", "%2Fa%20b%2Fc"},
      {"/a%20b/c", "%2Fa%20b%2Fc"},
      {"/x?y=1", "%2Fx%3Fy%3D1"},
      {"/#frag", "%2F%23frag"},
      {"/a%2Fb", "%2Fa%2Fb"},
      {"/a~b_c-d.e", "%2Fa~b_c-d.e"},
      {"a:b/c", "%2Fa%3Ab%2Fc"},
      // Full URLs and network-path references give their path part.
      {"https://api.nimbo.test/api/v2/x", "%2Fapi%2Fv2%2Fx"},
      {"https://user@api.nimbo.test:8443/p?q=1", "%2Fp%3Fq%3D1"},
      {"//host/p", "%2Fp"},
      {"//host", std::nullopt},
      {"https://api.nimbo.test", std::nullopt},
      {"https://api.nimbo.test/", std::nullopt},
      {"https://host:port/p", std::nullopt},
      // Text outside ASCII goes as the escapes of its UTF-8 bytes.
      {"/\xE8\xB7\xAF\xE5\xBE\x84", "%2F%E8%B7%AF%E5%BE%84"},
      {"/caf%C3%A9", "%2Fcaf%C3%A9"},
      // A doubled trailing "/" loses both; a third one stays.
      {"/a//", "%2Fa"},
      {"/a///", "%2Fa%2F"},
      {"/", std::nullopt},
      {"//", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
      {"/100%", std::nullopt},
      {"/%zz", std::nullopt},
      {"/%4", std::nullopt},
      {"/%FF", std::nullopt},    // escapes that are not UTF-8
      {"/a\xFF", std::nullopt},  // text that is not UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path.value_or("<missing>")));
    const auto signature = NMBRequestSignature::createSignatureFromMethod(
        "GET", c.path, std::nullopt, kSecret, kTimestamp);
    if (c.encoded) {
      // For "/a b/c/" the signed content is "GET&%2Fa%20b%2Fc&1700000000".
      EXPECT_EQ(signature, hmacOf("GET&" + std::string(*c.encoded) + "&1700000000"));
    } else {
      EXPECT_EQ(signature, std::nullopt);
    }
  }
}

TEST(RequestSignatureTest, ContentAssembly) {
  struct Case {
    std::optional<std::string_view> method;
    std::optional<std::string_view> token;
    double timestamp;
    std::string content;
  };
  // Missing and empty differ here. A missing method counts as GET, while an empty one leaves the
  // content starting with "&"; a missing token adds nothing, while an empty one still adds its
  // separator, giving "&&". The timestamp keeps its fraction at this level.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, kTimestamp, "GET&%2Fp&1700000000"},
      {"post", std::nullopt, kTimestamp, "POST&%2Fp&1700000000"},
      {"", std::nullopt, kTimestamp, "&%2Fp&1700000000"},
      {"GET", "", kTimestamp, "GET&%2Fp&&1700000000"},
      {"GET", "tok", kTimestamp, "GET&%2Fp&tok&1700000000"},
      {"GET", std::nullopt, 1700000000.5, "GET&%2Fp&1700000000.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    EXPECT_EQ(NMBRequestSignature::createSignatureFromMethod(c.method, "/p", c.token, kSecret,
                                                             c.timestamp),
              hmacOf(c.content));
  }
}

// An empty secret counts as no secret, though HMAC itself would accept an empty key.
TEST(RequestSignatureTest, NoSecretNoSignature) {
  EXPECT_EQ(NMBRequestSignature::createSignatureFromMethod("GET", "/p", std::nullopt, "", 1),
            std::nullopt);
  EXPECT_EQ(
      NMBRequestSignature::createSignatureFromMethod("GET", "/p", std::nullopt, std::nullopt, 1),
      std::nullopt);
}

// The signature equals the literal for 1700000000 although the clock says 1700000000.9, so the
// time is floored before signing and "_ts" carries the very number that was signed. It is also the
// literal of a call without parameters, so "alt" and "count" are not covered by the signature.
TEST(SignedParametersTest, AddsSignatureAndFlooredTimestamp) {
  const Parameters given{{"alt", "json"}, {"count", 20}};
  const auto result = NMBRequestSignature::createSignedParametersFromMethod(
      "get", "api/v2/calendar/today", std::nullopt, given, kSecret, fixedClock(1700000000.9));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->size(), 4u);
  EXPECT_EQ(result->at("alt"), ParameterValue("json"));
  EXPECT_EQ(result->at("count"), ParameterValue(20));
  EXPECT_EQ(result->at("_sig"), ParameterValue("f610r1tRpKLjcpzNPr2L1n2zqUg="));
  // real() gives null for another kind, so this has to hold before the dereference below.
  ASSERT_NE(result->at("_ts").real(), nullptr);
  EXPECT_EQ(*result->at("_ts").real(), 1700000000.0);
  EXPECT_EQ(result->at("_ts").wireText(), "1700000000");
}

// Feeds a signed result back in, as a retry would. The size stays at three, "udid" plus the pair,
// and the later time must change the signature.
TEST(SignedParametersTest, ResigningReplacesThePair) {
  const Parameters given{{"_sig", "old"}, {"_ts", 1.0}, {"udid", "u1"}};
  const auto first = NMBRequestSignature::createSignedParametersFromMethod(
      "GET", "/p", "tok", given, kSecret, fixedClock(kTimestamp));
  ASSERT_TRUE(first);
  const auto second = NMBRequestSignature::createSignedParametersFromMethod(
      "GET", "/p", "tok", first, kSecret, fixedClock(kTimestamp + 60));
  ASSERT_TRUE(second);
  const std::vector<std::pair<Parameters, double>> results{{*first, kTimestamp},
                                                           {*second, kTimestamp + 60}};
  for (const auto& [result, ts] : results) {
    EXPECT_EQ(result.size(), 3u);
    EXPECT_EQ(result.at("udid"), ParameterValue("u1"));
    EXPECT_EQ(result.at("_ts"), ParameterValue(ts));
    const std::string* sig = result.at("_sig").text();
    ASSERT_NE(sig, nullptr);
    // An HMAC-SHA1 digest has 20 bytes: six groups of three and two left over, so Base64 gives 7 *
    // 4 = 28 characters ending in one "=".
    EXPECT_EQ(sig->size(), 28u);
    EXPECT_EQ(sig->back(), '=');
  }
  EXPECT_NE(first->at("_sig"), second->at("_sig"));
}

// Fixes what comes back when signing is impossible. The causes differ in two ways: whether an old
// pair survives, and whether missing parameters stay missing or become an empty map. "/" is not an
// empty path, so it falls under the last rule.
TEST(SignedParametersTest, SecretAndPathRules) {
  const Parameters withOldPair{{"_sig", "old"}, {"_ts", 1.0}, {"k", "v"}};
  const Parameters onlyOther{{"k", "v"}};
  const auto clock = fixedClock(kTimestamp);
  struct Case {
    const char* name;
    std::optional<std::string_view> path;
    std::optional<Parameters> parameters;
    std::optional<std::string_view> secret;
    std::optional<Parameters> expected;
  };
  const std::vector<Case> cases = {
      // No secret: the parameters as given, missing stays missing.
      {"empty secret", "/p", withOldPair, "", withOldPair},
      {"missing secret", "/p", withOldPair, std::nullopt, withOldPair},
      {"empty secret, no parameters", "/p", std::nullopt, "", std::nullopt},
      // No path: a copy with the old pair still in it.
      {"empty path", "", withOldPair, kSecret, withOldPair},
      {"missing path", std::nullopt, withOldPair, kSecret, withOldPair},
      {"empty path, no parameters", "", std::nullopt, kSecret, Parameters{}},
      // A path with no encoded form: the old pair removed, none added.
      {"root path", "/", withOldPair, kSecret, onlyOther},
      {"bad escape", "/100%", withOldPair, kSecret, onlyOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NMBRequestSignature::createSignedParametersFromMethod("GET", c.path, std::nullopt,
                                                                    c.parameters, c.secret, clock),
              c.expected);
  }
}

// NaN has no usable floor, so the old "_sig" is dropped and no new pair is added. The result is an
// empty map, not none.
TEST(SignedParametersTest, UnusableClockSignsNothing) {
  const auto result = NMBRequestSignature::createSignedParametersFromMethod(
      "GET", "/p", std::nullopt, Parameters{{"_sig", "old"}}, kSecret,
      fixedClock(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(result, Parameters{});
}

TEST(SignedParametersTest, DefaultClockIsTheSystemClock) {
  // Floored because "_ts" is: a call at 100.7 gives 100, which would lie below an unfloored start
  // of 100.2.
  const double before = std::floor(systemSecondsSince1970());
  const auto result = NMBRequestSignature::createSignedParametersFromMethod(
      "GET", "/p", std::nullopt, std::nullopt, kSecret);
  const double after = systemSecondsSince1970();
  ASSERT_TRUE(result && result->contains("_ts"));
  const double ts = *result->at("_ts").real();
  EXPECT_LE(before, ts);
  EXPECT_LE(ts, after);
  EXPECT_EQ(ts, std::floor(ts));
}

TEST(SignedParametersTest, LogsNothingAndIsSafeAcrossThreads) {
  // Declared before the threads, so the sink is in place for all their work.
  const testing::CapturedLog log;
  std::vector<std::thread> threads;
  // Sized up front and indexed by thread, so no two threads write the same element and no lock is
  // needed; it is read only after the joins.
  std::vector<int> matches(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&matches, t] {
      for (int i = 0; i < 200; ++i) {
        const auto result = NMBRequestSignature::createSignedParametersFromMethod(
            "get", "api/v2/calendar/today", "tok123", std::nullopt, kSecret,
            fixedClock(kTimestamp));
        if (result && result->at("_sig") == ParameterValue("qSNKVGv/gOXe+wPR9bj126UW+Cw=")) {
          ++matches[t];
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(matches, std::vector<int>(4, 200));
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace cryptology
