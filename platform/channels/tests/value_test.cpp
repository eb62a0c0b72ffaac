/*
 * Checks the variant value that channel messages are made of, along with its map type and the
 * method call built on it. Reads are strict: asking for the wrong kind throws a TypeError instead
 * of converting. Equality, hashing and map lookup are tested together because they depend on each
 * other: keys that compare equal must hash alike, or a large map would lose them. Other tests fix
 * what callers can observe, such as insertion order, shared content after a copy and the printed
 * form.
 */
#include "platform/channels/value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/channels/method_call.hpp"
#include "platform/runtime/errors.hpp"

namespace channels {
namespace {

TEST(ValueTest, KindsAndCheckedReads) {
  EXPECT_TRUE(Value().isNull());
  EXPECT_TRUE(Value(nullptr).isNull());
  // A null C string becomes the null value rather than empty text.
  EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).isNull());
  EXPECT_TRUE(Value(true).asBool());
  EXPECT_EQ(Value(42).asInt(), 42);
  EXPECT_EQ(Value(std::int64_t{-7}).asInt(), -7);
  EXPECT_EQ(Value(2.5).asDouble(), 2.5);
  EXPECT_EQ(Value("x").asString(), "x");
  EXPECT_EQ(Value(std::string("y")).asString(), "y");
  EXPECT_EQ(Value(std::string_view("z")).asString(), "z");
  EXPECT_EQ(Value::bytes({1, 2}).asBytes(), (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(Value::int32List({-1}).asInt32List(), (std::vector<std::int32_t>{-1}));
  // 1 << 40 needs more than 32 bits, so any narrowing on the way would change it.
  EXPECT_EQ(Value::int64List({1LL << 40}).asInt64List(), (std::vector<std::int64_t>{1LL << 40}));
  EXPECT_EQ(Value::float32List({1.5f}).asFloat32List(), (std::vector<float>{1.5f}));
  EXPECT_EQ(Value::float64List({0.25}).asFloat64List(), (std::vector<double>{0.25}));
  EXPECT_EQ(Value::list({1, "a"}).asList().size(), 2u);
  EXPECT_EQ(Value::map({{"a", 1}}).asMap().size(), 1u);
  EXPECT_TRUE(Value(1).isNum());
  EXPECT_TRUE(Value(1.0).isNum());
  EXPECT_FALSE(Value("1").isNum());
  // asNum is the one read here that accepts two kinds; it widens the integer 3 to 3.0.
  EXPECT_EQ(Value(3).asNum(), 3.0);
  EXPECT_EQ(Value(3.5).asNum(), 3.5);
}

TEST(ValueTest, WrongKindIsATypeErrorNamingBothTypes) {
  struct Case {
    std::function<void()> read;
    std::string message;
  };
  // Numbers are not converted either way: 1 is refused as a double and 1.0 as an int. The OrNull
  // reads forgive only null, so an integer still fails asStringOrNull, and both index operators
  // first demand the matching container kind.
  const Case cases[] = {
      {[] { (void)Value(42).asString(); }, "expected String but got int"},
      {[] { (void)Value("42").asInt(); }, "expected int but got String"},
      {[] { (void)Value(1).asDouble(); }, "expected double but got int"},
      {[] { (void)Value(1.0).asInt(); }, "expected int but got double"},
      {[] { (void)Value().asBool(); }, "expected bool but got Null"},
      {[] { (void)Value("x").asNum(); }, "expected num but got String"},
      {[] { (void)Value::list({}).asMap(); }, "expected Map but got List"},
      {[] { (void)Value::map({}).asList(); }, "expected List but got Map"},
      {[] { (void)Value::list({}).asBytes(); }, "expected Uint8List but got List"},
      {[] { (void)Value::bytes({}).asInt32List(); }, "expected Int32List but got Uint8List"},
      {[] { (void)Value::int32List({}).asInt64List(); }, "expected Int64List but got Int32List"},
      {[] { (void)Value::float64List({}).asFloat32List(); },
       "expected Float32List but got Float64List"},
      {[] { (void)Value::float32List({}).asFloat64List(); },
       "expected Float64List but got Float32List"},
      {[] { (void)Value(1).asStringOrNull(); }, "expected String but got int"},
      {[] { (void)Value(true)["key"]; }, "expected Map but got bool"},
      {[] { (void)Value("s")[std::size_t{0}]; }, "expected List but got String"},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      // ADD_FAILURE records the failure without leaving the test, so the remaining cases still
      // run.
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const runtime::TypeError& e) {
      EXPECT_EQ(e.toString(), c.message);
      EXPECT_EQ(e.typeName(), "TypeError");
    }
  }
}

TEST(ValueTest, NullableReads) {
  EXPECT_EQ(Value().asStringOrNull(), std::nullopt);
  EXPECT_EQ(Value("a").asStringOrNull(), "a");
  EXPECT_EQ(Value().asIntOrNull(), std::nullopt);
  EXPECT_EQ(Value(5).asIntOrNull(), 5);
  // A stored false must stay distinct from an empty optional.
  EXPECT_EQ(Value(false).asBoolOrNull(), false);
  EXPECT_EQ(Value(2).asNumOrNull(), 2.0);
  EXPECT_EQ(Value().asDoubleOrNull(), std::nullopt);
}

TEST(ValueTest, LookupsByKeyAndIndex) {
  const Value reply = Value::map({{"data", "{}"}, {"error", nullptr}, {7, "seven"}});
  EXPECT_EQ(reply["data"].asString(), "{}");
  EXPECT_TRUE(reply["error"].isNull());
  // A missing key and a key stored with null both read as null through the brackets; contains()
  // tells them apart.
  EXPECT_TRUE(reply["absent"].isNull());
  EXPECT_TRUE(reply.asMap().contains("error"));
  EXPECT_FALSE(reply.asMap().contains("absent"));
  // A text lookup never matches a key of another kind.
  EXPECT_EQ(reply.asMap().find(Value(7))->asString(), "seven");
  EXPECT_EQ(reply.asMap().find("7"), nullptr);

  const Value list = Value::list({"a", "b"});
  EXPECT_EQ(list[1].asString(), "b");
  // Unlike a missing key, an index past the end throws: a list of two ends at index 1.
  EXPECT_THROW((void)list[2], runtime::RangeError);
}

TEST(ValueTest, IntegersOutsideInt64AreRefused) {
  // 2^62 is below the signed limit of 2^63 - 1 and is kept exactly, while the largest unsigned
  // number is refused rather than wrapped to -1.
  EXPECT_EQ(Value(std::uint64_t{1} << 62).asInt(), std::int64_t{1} << 62);
  EXPECT_THROW((void)Value(std::numeric_limits<std::uint64_t>::max()), runtime::RangeError);
  // 4000000000 is above the 32-bit signed limit, so it would turn negative if it passed through an
  // int.
  EXPECT_EQ(Value(std::uint32_t{4000000000u}).asInt(), 4000000000LL);
}

TEST(ValueTest, Equality) {
  EXPECT_EQ(Value(1), Value(1));
  EXPECT_NE(Value(1), Value(1.0));  // kinds differ
  EXPECT_NE(Value("1"), Value(1));
  // Plain floating-point comparison says NaN differs from itself; here it must be equal, or a NaN
  // key could not be found again.
  EXPECT_EQ(Value(std::nan("")), Value(std::nan("")));
  EXPECT_EQ(Value(0.0), Value(-0.0));
  EXPECT_EQ(Value(0.0).hash(), Value(-0.0).hash());
  // Lists holding the same numbers differ when their element types differ, since each is a kind of
  // its own.
  EXPECT_NE(Value::int32List({1}), Value::int64List({1}));
  EXPECT_NE(Value::int32List({1}), Value::list({1}));
  EXPECT_NE(Value::bytes({1}), Value::list({1}));
  EXPECT_EQ(Value::float32List({NAN}), Value::float32List({NAN}));
  EXPECT_EQ(Value::list({1, Value::list({"x"})}), Value::list({1, Value::list({"x"})}));
  EXPECT_NE(Value::list({1, 2}), Value::list({2, 1}));
  // Maps compare by content, not order, and hash alike.
  const Value ab = Value::map({{"a", 1}, {"b", 2}});
  const Value ba = Value::map({{"b", 2}, {"a", 1}});
  EXPECT_EQ(ab, ba);
  EXPECT_EQ(ab.hash(), ba.hash());
  EXPECT_NE(ab, Value::map({{"a", 1}, {"b", 3}}));
  EXPECT_NE(ab, Value::map({{"a", 1}}));
}

TEST(ValueTest, MapKeepsInsertionOrderAndReplacesInPlace) {
  ValueMap map;
  map.set("z", 1);
  map.set("a", 2);
  map.set("z", 3);
  ASSERT_EQ(map.size(), 2u);
  // "z" was set first and again last, so it holds 3 yet keeps position 0. The inner parentheses
  // stop the macro from splitting its arguments at the comma between the braces.
  EXPECT_EQ(map.entries()[0], (ValueMap::Entry{"z", 3}));
  EXPECT_EQ(map.entries()[1], (ValueMap::Entry{"a", 2}));
}

TEST(ValueTest, LargeMapLooksUpEveryKindOfKey) {
  // Past a few entries the map searches through its index; keys of every kind must be found.
  ValueMap map;
  std::vector<Value> keys;
  // Text key "k" + i lands at position 2 * i and integer key i at 2 * i + 1, which gives 100 keys
  // before the four special ones.
  for (int i = 0; i < 50; ++i) {
    keys.push_back("k" + std::to_string(i));
    keys.push_back(i);
  }
  keys.push_back(Value::list({1, "x"}));
  keys.push_back(Value::map({{"n", nullptr}}));
  keys.push_back(2.5);
  keys.push_back(Value());
  for (std::size_t i = 0; i < keys.size(); ++i) map.set(keys[i], static_cast<int>(i));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Value* found = map.find(keys[i]);
    // This has to be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(found, nullptr) << keys[i];
    EXPECT_EQ(found->asInt(), static_cast<std::int64_t>(i));
  }
  // A plain text lookup must hash like the stored text Value to hit the index; "k7" was key number
  // 2 * 7 = 14.
  EXPECT_EQ(map.find("k7")->asInt(), 14);
  EXPECT_EQ(map.find("k50"), nullptr);
  map.set("k0", "replaced");
  // Replacing an indexed key must not add an entry.
  EXPECT_EQ(map.size(), keys.size());
  EXPECT_EQ(map.entries()[0].second.asString(), "replaced");
}

TEST(ValueTest, CopiesShareContent) {
  // The text is long so that it lives outside the Value; short text is held inside each copy and
  // would have a different address.
  const Value text(std::string(1000, 'x'));
  const Value copy = text;  // NOLINT(performance-unnecessary-copy-initialization)
  EXPECT_EQ(&text.asString(), &copy.asString());
  const Value list = Value::list({text});
  EXPECT_EQ(&list[0].asString(), &text.asString());
}

TEST(ValueTest, TextForm) {
  // Text is printed without quotes, whole reals keep their ".0", and bytes print as numbers rather
  // than characters.
  const std::pair<Value, std::string> cases[] = {
      {Value(), "null"},
      {Value(true), "true"},
      {Value(-12), "-12"},
      {Value(8.0), "8.0"},
      {Value(7.25), "7.25"},
      {Value("x"), "x"},
      {Value::bytes({1, 255}), "[1, 255]"},
      {Value::int32List({-1, 2}), "[-1, 2]"},
      {Value::float64List({1.0, 0.5}), "[1.0, 0.5]"},
      {Value::float32List({1.5f}), "[1.5]"},
      {Value::list({}), "[]"},
      {Value::map({}), "{}"},
      {Value::map({{"a", 1}, {"b", Value::list({"x"})}}), "{a: 1, b: [x]}"},
      {Value::map({{1, nullptr}, {Value::list({2}), Value::map({{"c", false}})}}),
       "{1: null, [2]: {c: false}}"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(value.toString(), text);
}

TEST(MethodCallTest, TextFormAndEquality) {
  const MethodCall call{"doRequest", Value::map({{"method", "GET"}})};
  EXPECT_EQ(call.toString(), "MethodCall(doRequest, {method: GET})");
  // A call given only a name has null arguments, and the text form shows them.
  EXPECT_EQ(MethodCall{"onPageShow"}.toString(), "MethodCall(onPageShow, null)");
  EXPECT_EQ(call, (MethodCall{"doRequest", Value::map({{"method", "GET"}})}));
  EXPECT_NE(call, MethodCall{"doRequest"});
}

}  // namespace
}  // namespace channels
