/*
 * Pins the JSON layer: decoding text, encoding values, the checked reads of fields and the object
 * writer. Decoding keeps key order and the difference between integers and reals, and encoding
 * must give both back, so many tests compare exact text. Bad text ends in a FormatException, a
 * field of the wrong kind in a TypeError, and a value JSON can't hold in an ArgumentError. The
 * nesting limit holds in both directions. The two helpers below turn the first two kinds of error
 * into messages that the tests can match.
 */
#include "platform/runtime/json.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/runtime/json_writer.hpp"

namespace {

namespace json = runtime::json;
using runtime::Json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Gives the message of the decode failure, or a marker text that no expected message matches, so
// an unexpected success shows up in the comparison. Exceptions of other types pass through and
// fail the test.
std::string decodeError(std::string_view text, int maxDepth = json::kMaxDepth) {
  try {
    json::decode(text, maxDepth);
  } catch (const runtime::FormatException& error) {
    return error.message();
  }
  return "(decoded)";
}

// The same idea for the checked reads: the message of the TypeError, or a marker when the read
// succeeds.
std::string typeError(const std::function<void()>& read) {
  try {
    read();
  } catch (const runtime::TypeError& error) {
    return error.message();
  }
  return "(no error)";
}

TEST(JsonDecode, KeepsIntegersRealsAndKeyOrder) {
  // The spelling decides the kind: 3.0 and 2e1 are reals although their values are whole. The
  // value of big is 2^64 - 1, which fits only an unsigned integer.
  const Json value = json::decode(R"({"z":3,"a":3.0,"m":2e1,"big":18446744073709551615,"neg":-7})");
  EXPECT_TRUE(value["z"].is_number_integer());
  EXPECT_TRUE(value["a"].is_number_float());
  EXPECT_TRUE(value["m"].is_number_float());
  EXPECT_TRUE(value["big"].is_number_unsigned());
  EXPECT_EQ(value["neg"].get_ref<const Json::number_integer_t&>(), -7);
  std::string keys;
  // Walks the stored order; sorted keys would give a, big, m, neg, z instead.
  for (const auto& [key, _] : value.items()) keys += key + ",";
  EXPECT_EQ(keys, "z,a,m,big,neg,");
}

TEST(JsonDecode, RepeatedKeyKeepsFirstPlaceAndLastValue) {
  EXPECT_EQ(json::encode(json::decode(R"({"a":1,"b":2,"a":3})")), R"({"a":3,"b":2})");
  // Large objects find repeated keys through an index; the outcome is the same.
  std::string text = "{";
  // Every entry ends in a comma, so the two repeated keys can follow directly: 102 entries go in
  // and 100 must come out.
  for (int i = 0; i < 100; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += R"("k5":"again","k99":{"x":[1]}})";
  const Json value = json::decode(text);
  ASSERT_EQ(value.size(), 100u);
  EXPECT_EQ(value["k5"], "again");
  const auto& entries = value.get_ref<const Json::object_t&>();
  EXPECT_EQ(entries.front().second, 0);
  // The repeat changed the value of k5 but left it at its first position.
  EXPECT_EQ((entries.begin() + 5)->first, "k5");
  EXPECT_EQ(value["k99"]["x"][0], 1);
}

TEST(JsonDecode, BadTextFailsWithAClearFormatException) {
  // Besides broken syntax this covers a byte that is not UTF-8, a second value after the first, a
  // leading zero, and a number too large for a double.
  const char* cases[] = {
      "",   "{",        "[1,]",    "{\"a\":}", "1 2", "{'a':1}",   "nan",
      "01", "\"\xff\"", "[1e400]", "[\"a\"",   "tru", "{\"a\" 1}", "\"\\u12\"",
  };
  for (const char* text : cases) {
    EXPECT_THAT(decodeError(text), StartsWith("Invalid JSON")) << text;
  }
  // Columns count from 1, so the closing bracket after the comma is column 4.
  EXPECT_THAT(decodeError("[1,]"), HasSubstr("line 1, column 4"));
  EXPECT_THAT(decodeError("[1e400]"), HasSubstr("number overflow"));
}

TEST(JsonDecode, ErrorMessagesStayShortAndValidUtf8) {
  // The bad byte comes after 100000 good ones. A message that quoted all the text would be huge,
  // and one that quoted the byte itself could not be encoded again.
  const std::string text = "\"" + std::string(100000, 'x') + "\xff\"";
  const std::string message = decodeError(text);
  EXPECT_LT(message.size(), 400u);
  EXPECT_NO_THROW(json::encode(Json(message)));
}

TEST(JsonDecode, TheDecodedTypeIsReadWithoutBuildingAndFailsAsDecodeDoes) {
  EXPECT_EQ(json::decodedType(R"({"a":[1,{"b":2}],"c":"d"})"), Json::value_t::object);
  EXPECT_EQ(json::decodedType("[{}]"), Json::value_t::array);
  EXPECT_EQ(json::decodedType(R"("ok")"), Json::value_t::string);
  EXPECT_EQ(json::decodedType("3.5"), Json::value_t::number_float);
  // The last text is well formed but 600 levels deep, so the nesting limit applies here too, even
  // though no value is built.
  for (const std::string& bad : {std::string(R"({"a":1)"), std::string("{} []"), std::string(""),
                                 std::string(600, '[') + std::string(600, ']')}) {
    SCOPED_TRACE(bad.substr(0, 20));
    EXPECT_THROW(json::decodedType(bad), runtime::FormatException);
  }
}

TEST(JsonDecode, AFilteredListKeepsOnlyTheElementsItsFilterKeeps) {
  std::vector<std::size_t> seen;
  // Objects stay if they have the key keep, other elements if their index is even. The index is
  // the position in the source list: 10 (0), the object with keep (2) and [14] (4) stay, while the
  // object with x (1) and 13 (3) go.
  const auto keepEven = [&seen](const Json& element, std::size_t index) {
    seen.push_back(index);
    return element.is_object() ? element.contains("keep") : index % 2 == 0;
  };
  const Json kept = json::decodeFilteringList(
      R"({"a":[1,2],"items":[10,{"x":[1]},{"keep":[2,3]},13,[14]],"b":{"items":[5,6]}})", "items",
      keepEven);
  EXPECT_EQ(json::encode(kept),
            R"({"a":[1,2],"items":[10,{"keep":[2,3]},[14]],"b":{"items":[5,6]}})");
  // Five calls, one for each direct element. Neither the values nested inside them nor the list
  // under b, which has the same key, reach the filter.
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  // Without the list, or with another kind under the key, it is a plain decode.
  EXPECT_EQ(json::encode(json::decodeFilteringList(R"({"items":{"a":1}})", "items", keepEven)),
            R"({"items":{"a":1}})");
  // An outermost array has no keys, so nothing is filtered.
  EXPECT_EQ(json::encode(json::decodeFilteringList("[1,2]", "items", keepEven)), "[1,2]");
  // The filter's exception ends the decode; bad text fails as decode does.
  EXPECT_THROW(json::decodeFilteringList(
                   R"({"items":[1]})", "items",
                   [](const Json&, std::size_t) -> bool { throw runtime::ArgumentError("no"); }),
               runtime::ArgumentError);
  EXPECT_THROW(json::decodeFilteringList(R"({"items":[1,)", "items", keepEven),
               runtime::FormatException);
}

TEST(JsonDecode, RefusesNestingDeeperThanTheLimit) {
  // Wraps a 0 in depth pairs of brackets: a depth of 2 gives [[0]]. Only the containers count, so
  // exactly kMaxDepth of them pass and one more fails.
  const auto nested = [](int depth, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += "0";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  EXPECT_NO_THROW(json::decode(nested(json::kMaxDepth, "[", "]")));
  EXPECT_NO_THROW(json::decode(nested(json::kMaxDepth, "{\"a\":", "}")));
  EXPECT_THAT(decodeError(nested(json::kMaxDepth + 1, "[", "]")), HasSubstr("deeper than 512"));
  EXPECT_THAT(decodeError(nested(json::kMaxDepth + 1, "{\"a\":", "}")),
              HasSubstr("deeper than 512"));
  // Far too deep, and unterminated: refused without exhausting the stack.
  EXPECT_THAT(decodeError(std::string(1000000, '[')), HasSubstr("deeper than 512"));
  // A caller can set a lower limit, and the message then names that limit.
  EXPECT_THAT(decodeError(nested(65, "[", "]"), 64), HasSubstr("deeper than 64"));
  EXPECT_NO_THROW(json::decode(nested(64, "[", "]"), 64));
}

TEST(JsonEncode, WritesTheLanguageForm) {
  struct Case {
    Json value;
    const char* text;
  };
  // Whole reals keep a fraction so that they decode as reals again, and very large ones switch to
  // an exponent. Control characters are escaped, while the slash and non-ASCII letters stay as
  // they are.
  const Case cases[] = {
      {Json(8.0), "8.0"},
      {Json(7.25), "7.25"},
      {Json(1e21), "1e+21"},
      {Json(1e15), "1000000000000000.0"},
      {Json(3), "3"},
      {Json(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {Json(nullptr), "null"},
      {Json(true), "true"},
      {Json("a\"b\\c/\n\t\x01\x1f é"), R"("a\"b\\c/\n\t\u0001\u001f é")"},
      {Json::array(), "[]"},
      {Json::object(), "{}"},
      {json::decode(R"({"b":[1,2.0,{"c":null}],"a":"x"})"), R"({"b":[1,2.0,{"c":null}],"a":"x"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(json::encode(c.value), c.text) << c.text;
  // The library's own dump keeps the fraction too, for code that calls it directly.
  EXPECT_EQ(Json(8.0).dump(), "8.0");
}

TEST(JsonEncode, IndentsOneEntryPerLine) {
  // The 2 is the number of spaces for each level. Empty arrays and objects stay on one line.
  EXPECT_EQ(json::encode(json::decode(R"({"a":[1,{}],"b":{"c":[]}})"), 2),
            "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": {\n    \"c\": []\n  }\n}");
}

TEST(JsonEncode, RefusesValuesJsonCannotHold) {
  // NaN and infinity have no JSON form. The three texts are invalid UTF-8 in different ways: a
  // sequence cut short, an encoded surrogate, and a slash written in two bytes instead of one.
  const Json cases[] = {
      Json(std::nan("")),        Json(std::numeric_limits<double>::infinity()),
      Json("bad \xc3"),          Json("surrogate \xed\xa0\x80"),
      Json("overlong \xc0\xaf"), Json::binary({1, 2}),
  };
  for (const auto& value : cases) {
    EXPECT_THROW(json::encode(value), runtime::ArgumentError) << value.type_name();
  }
  Json deep = Json::array();
  // Starts from one empty array and wraps it kMaxDepth times, which makes one level more than the
  // limit.
  for (int i = 0; i < json::kMaxDepth; ++i) deep = Json::array({std::move(deep)});
  EXPECT_THROW(json::encode(deep), runtime::ArgumentError);
}

TEST(JsonEncode, RoundTripsThroughDecode) {
  const char* texts[] = {
      R"({"id":"1","n":-9223372036854775808,"r":0.1,"x":[true,false,null,"中文"],"e":{}})",
      R"([1.5e-7,1e+21,123456789012345680000.0,-0.0])",
  };
  for (const char* text : texts) {
    const Json value = json::decode(text);
    // Comparing values is not enough, since -0.0 equals 0.0; the text comparison after it catches
    // a lost sign or a changed number form. The texts must therefore be written just as the
    // encoder writes them.
    EXPECT_EQ(json::decode(json::encode(value)), value) << text;
    EXPECT_EQ(json::encode(value), text);
  }
}

// One row per (value, reader): what each checked read makes of each JSON kind.
TEST(JsonReads, EachReadAcceptsOnlyItsKinds) {
  // The numbers sit at the edges of the ranges: above is 2^63, one more than a signed 64-bit
  // integer holds, and huge is 2^64, which doesn't fit an unsigned one either. Both can still be
  // read as reals.
  const Json object = json::decode(R"({
    "int": 3, "real": 3.0, "exp": 3e0, "frac": 3.5, "digits": "3", "flag": true,
    "max": 9223372036854775807, "min": -9223372036854775808, "above": 9223372036854775808,
    "huge": 18446744073709551616, "list": [1], "object": {"a": 1}
  })");
  struct Case {
    const char* key;
    // One column for each read, in the order of the checks at the end of the loop.
    bool asInt, asReal, asBool, asText, asList, asObject;
  };
  const Case cases[] = {
      {"int", true, true, false, false, false, false},
      {"real", false, true, false, false, false, false},
      {"exp", false, true, false, false, false, false},
      {"frac", false, true, false, false, false, false},
      {"digits", false, false, false, true, false, false},
      {"flag", false, false, true, false, false, false},
      {"max", true, true, false, false, false, false},
      {"min", true, true, false, false, false, false},
      {"above", false, true, false, false, false, false},
      {"huge", false, true, false, false, false, false},
      {"list", false, false, false, false, true, false},
      {"object", false, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    // True if the read returns. A TypeError means it refused, and its message must name the key in
    // quotes; any other exception escapes and fails the test.
    const auto accepts = [&](const std::function<void()>& read) {
      try {
        read();
        return true;
      } catch (const runtime::TypeError& error) {
        EXPECT_THAT(error.message(), HasSubstr(std::string("\"") + c.key + "\"")) << c.key;
        return false;
      }
    };
    EXPECT_EQ(accepts([&] { json::optionalInt(object, c.key); }), c.asInt) << c.key;
    EXPECT_EQ(accepts([&] { json::optionalReal(object, c.key); }), c.asReal) << c.key;
    EXPECT_EQ(accepts([&] { json::optionalBool(object, c.key); }), c.asBool) << c.key;
    EXPECT_EQ(accepts([&] { json::optionalText(object, c.key); }), c.asText) << c.key;
    EXPECT_EQ(accepts([&] { json::optionalList(object, c.key); }), c.asList) << c.key;
    EXPECT_EQ(accepts([&] { json::optionalObject(object, c.key); }), c.asObject) << c.key;
  }
}

TEST(JsonReads, GiveTheValuesAndClearMessages) {
  const Json object = json::decode(
      R"({"int":3,"max":9223372036854775807,"min":-9223372036854775808,"above":9223372036854775808,
          "real":3.0,"text":"","flag":false,"list":[],"object":{}})");
  EXPECT_EQ(json::requiredInt(object, "int"), 3);
  EXPECT_EQ(json::requiredInt(object, "max"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(json::requiredInt(object, "min"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(json::requiredReal(object, "int"), 3.0);
  // 2^63 is a power of two, so a double holds it exactly and an exact comparison is right.
  EXPECT_EQ(json::requiredReal(object, "above"), 9223372036854775808.0);
  // Empty text, false and empty containers count as present, so the required reads accept them.
  EXPECT_EQ(json::requiredText(object, "text"), "");
  EXPECT_FALSE(json::requiredBool(object, "flag"));
  EXPECT_TRUE(json::requiredList(object, "list").is_array());
  EXPECT_TRUE(json::requiredObject(object, "object").is_object());

  EXPECT_EQ(typeError([&] { json::requiredInt(object, "real"); }),
            "\"real\" must be an integer, not a real number");
  EXPECT_EQ(typeError([&] { json::requiredInt(object, "text"); }),
            "\"text\" must be an integer, not a text");
  // The value is an integer by its spelling, so the message speaks of the range and not of the
  // kind.
  EXPECT_EQ(typeError([&] { json::requiredInt(object, "above"); }),
            "\"above\" must be an integer no greater than 9223372036854775807");
  EXPECT_EQ(typeError([&] { json::requiredReal(object, "text"); }),
            "\"text\" must be a number, not a text");
  EXPECT_EQ(typeError([&] { json::requiredText(object, "missing"); }),
            "Missing required field \"missing\"");
  // Even an optional read fails when the thing it reads from is not an object; only a missing or
  // null field is let through.
  EXPECT_EQ(typeError([&] { json::optionalText(Json::array(), "id"); }),
            "Reading field \"id\": expected an object, not a list");
  // asInt checks a value that is already at hand. The second argument is a label for the message
  // and, unlike a key, appears without quotes.
  EXPECT_EQ(typeError([&] { json::asInt(Json(1.5), "items[2]"); }),
            "items[2] must be an integer, not a real number");
}

TEST(JsonReads, NullEqualsAbsent) {
  const Json object = json::decode(R"({"n":null})");
  // A field set to null and a field that isn't there must look the same to every read: nothing for
  // the optional ones, and the same missing field message for the required ones.
  for (const char* key : {"n", "missing"}) {
    EXPECT_EQ(json::field(object, key), nullptr);
    EXPECT_EQ(json::optionalInt(object, key), std::nullopt);
    EXPECT_EQ(json::optionalReal(object, key), std::nullopt);
    EXPECT_EQ(json::optionalBool(object, key), std::nullopt);
    EXPECT_EQ(json::optionalText(object, key), std::nullopt);
    EXPECT_EQ(json::optionalList(object, key), nullptr);
    EXPECT_EQ(json::optionalObject(object, key), nullptr);
    const std::string message = std::string("Missing required field \"") + key + "\"";
    EXPECT_EQ(typeError([&] { json::requiredInt(object, key); }), message);
    EXPECT_EQ(typeError([&] { json::requiredReal(object, key); }), message);
    EXPECT_EQ(typeError([&] { json::requiredBool(object, key); }), message);
    EXPECT_EQ(typeError([&] { json::requiredText(object, key); }), message);
    EXPECT_EQ(typeError([&] { json::requiredList(object, key); }), message);
    EXPECT_EQ(typeError([&] { json::requiredObject(object, key); }), message);
  }
}

TEST(JsonObjectWriter, KeepsOrderWritesNoneAsNullAndRealsAsReals) {
  json::ObjectWriter writer;
  // add returns the writer, so calls can be chained. An empty optional writes null instead of
  // leaving the key out, and 8.0 stays a real beside the integer 8.
  writer.add("z", std::string("t"))
      .add("cover", std::optional<std::string>())
      .add("count", std::int64_t{8})
      .add("value", 8.0)
      .add("flag", std::optional<bool>(true))
      .add("nested", json::decode(R"({"b":1,"a":2})"));
  EXPECT_EQ(json::encode(writer.take()),
            R"({"z":"t","cover":null,"count":8,"value":8.0,"flag":true,"nested":{"b":1,"a":2}})");
  // The first take emptied the writer, which can then be filled again.
  EXPECT_EQ(json::encode(writer.take()), "{}");
  writer.add("a", 1);
  // A repeated key is an error here, unlike in decoding, where the later value replaces the
  // earlier one.
  EXPECT_THROW(writer.add("a", 2), runtime::StateError);
}

}  // namespace
