/*
 * Tests the binary property list format and the step from JSON to property values. Good values
 * must survive writing and reading unchanged. Anything cut short, padded, nested too deeply or
 * without a matching kind gives none instead of an exception or a partial value.
 */
#include <gtest/gtest.h>

#include "platform/foundation/property_list_serialization.hpp"
#include "platform/runtime/json.hpp"

namespace foundation {
namespace {

using PLS = PropertyListSerialization;

TEST(PropertyListSerializationTest, EveryKindRoundTrips) {
  // The values sit at edges: a negative integer, a date with a fraction before the reference
  // point, the bytes 0 and 255, and empty containers inside a list.
  const PropertyValue value(PropertyValue::Dictionary{
      {"text", PropertyValue("héllo")},
      {"int", PropertyValue(std::int64_t{-5})},
      {"real", PropertyValue(0.1)},
      {"yes", PropertyValue(true)},
      {"no", PropertyValue(false)},
      {"date", PropertyValue(Date{-1.5})},
      {"data", PropertyValue(Data{0, 255})},
      {"list", PropertyValue(PropertyValue::Array{PropertyValue(PropertyValue::Array{}),
                                                  PropertyValue(PropertyValue::Dictionary{})})},
  });
  const auto bytes = PLS::dataWithPropertyList(value);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(PLS::propertyListWithData(*bytes), value);
}

TEST(PropertyListSerializationTest, MalformedBytesGiveNone) {
  const auto good =
      PLS::dataWithPropertyList(PropertyValue(PropertyValue::Array{"abc", 1})).value();
  Data truncated(good.begin(), good.end() - 1);
  // Extra bytes after a complete value are an error too, so the reader must check that it used up
  // its input.
  Data trailing = good;
  trailing.push_back(4);
  // A list that claims far more items than there are bytes.
  const Data hugeCount{8, 0xff, 0xff, 0xff, 0xff, 0x0f};
  // 0xc3 opens a two-byte UTF-8 sequence, but 0x28 is not a continuation byte.
  const Data badUtf8{1, 2, 0xc3, 0x28};
  const Data unknownTag{0x42};
  for (const Data& bytes : {truncated, trailing, hugeCount, badUtf8, unknownTag, Data{}}) {
    EXPECT_EQ(PLS::propertyListWithData(bytes), std::nullopt);
  }
}

TEST(PropertyListSerializationTest, NestingIsBounded) {
  PropertyValue deep("leaf");
  // The loop runs kMaxDepth + 1 times, which puts the leaf inside one list more than the limit.
  // The writer refuses it, so it does not produce data that the reader would reject for depth.
  for (int i = 0; i <= PLS::kMaxDepth; ++i) deep = PropertyValue(PropertyValue::Array{deep});
  EXPECT_EQ(PLS::dataWithPropertyList(deep), std::nullopt);
  // A hand-made deep input is refused without recursing without end.
  Data bytes;
  for (int i = 0; i < 100000; ++i) {
    bytes.push_back(8);
    bytes.push_back(1);
  }
  bytes.push_back(4);
  EXPECT_EQ(PLS::propertyListWithData(bytes), std::nullopt);
}

TEST(PropertyListSerializationTest, JsonMapsToKindsAndNullHasNoForm) {
  const auto value = PLS::propertyListWithJson(
      runtime::json::decode(R"({"a":"x","b":3,"c":3.0,"d":true,"e":[1],"f":{}})"));
  ASSERT_TRUE(value && value->dictionary());
  const auto& map = *value->dictionary();
  EXPECT_EQ(map.at("b").integer(), 3);
  // 3.0 stays a real and does not answer as an integer, while 3 above does. The JSON spelling
  // decides the kind.
  EXPECT_EQ(map.at("c").real(), 3.0);
  EXPECT_EQ(map.at("c").integer(), std::nullopt);
  // One null anywhere makes the whole conversion give none; the key is not silently dropped.
  EXPECT_EQ(PLS::propertyListWithJson(runtime::json::decode(R"({"a":null})")), std::nullopt);
  // This is 2^64 - 1, beyond the largest signed 64-bit integer, so it is refused instead of
  // wrapping to -1.
  EXPECT_EQ(PLS::propertyListWithJson(runtime::json::decode("18446744073709551615")), std::nullopt);
}

}  // namespace
}  // namespace foundation
