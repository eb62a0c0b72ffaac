#include "platform/channels/standard_message_codec.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/channels/tests/hex.hpp"
#include "platform/runtime/errors.hpp"

namespace channels {
namespace {

using testing::hex;
using testing::toHex;

const StandardMessageCodec codec;

Value roundTrip(const Value& value) { return codec.decodeMessage(codec.encodeMessage(value)); }

// A message holding every kind, nested, with numeric data at odd offsets.
Value everyKind() {
  return Value::map({
      {"null", nullptr},
      {"true", true},
      {"false", false},
      {"int32", -5},
      {"int64", std::int64_t{1} << 40},
      {"double", 3.25},
      {"text", "h\xC3\xA9llo \xE6\xB0\xB4 \xF0\x9F\x98\x80"},
      {"bytes", Value::bytes({0, 1, 255})},
      {"int32List", Value::int32List({std::numeric_limits<std::int32_t>::min(), 0, 7})},
      {"int64List", Value::int64List({std::numeric_limits<std::int64_t>::max(), -1})},
      {"float32List", Value::float32List({1.5f, -0.0f})},
      {"float64List", Value::float64List({0.1, -2.0})},
      {"list", Value::list({1, "x", 2.5, Value::list({}), Value::map({})})},
      {Value(9), Value::map({{Value::list({1}), Value::bytes({})}})},
  });
}

TEST(StandardMessageCodecTest, RoundTripsEveryKind) {
  const Value values[] = {
      Value(),
      Value(true),
      Value(false),
      Value(0),
      Value(std::numeric_limits<std::int32_t>::max()),
      Value(std::numeric_limits<std::int32_t>::min()),
      Value(std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1),
      Value(std::numeric_limits<std::int64_t>::min()),
      Value(std::numeric_limits<std::int64_t>::max()),
      Value(0.1),
      Value(-0.0),
      Value(std::numeric_limits<double>::infinity()),
      Value(std::nan("")),
      Value(std::numeric_limits<double>::denorm_min()),
      Value(""),
      Value(std::string(70000, 'a')),
      Value::bytes({}),
      Value::int32List({}),
      Value::int64List({}),
      Value::float32List({}),
      Value::float64List({}),
      Value::list({}),
      Value::map({}),
      everyKind(),
      Value::list({everyKind(), everyKind()}),
  };
  for (const Value& value : values) {
    const Value back = roundTrip(value);
    EXPECT_EQ(back, value) << value;
    EXPECT_EQ(back.kind(), value.kind()) << value;
  }
  // Equality treats 0.0 and -0.0 alike; the bytes keep the sign.
  EXPECT_TRUE(std::signbit(roundTrip(Value(-0.0)).asDouble()));
  EXPECT_TRUE(std::signbit(roundTrip(Value::float32List({-0.0f})).asFloat32List()[0]));
}

TEST(StandardMessageCodecTest, RoundTripKeepsMapOrder) {
  ValueMap map;
  for (int i = 20; i > 0; --i) map.set("k" + std::to_string(i), i);
  const Value back = roundTrip(Value(map));
  ASSERT_EQ(back.asMap().size(), 20u);
  EXPECT_EQ(back.asMap().entries().front().first.asString(), "k20");
  EXPECT_EQ(back.asMap().entries().back().first.asString(), "k1");
  EXPECT_EQ(back["k7"].asInt(), 7);
}

TEST(StandardMessageCodecTest, ByteExactEncodings) {
  const std::pair<Value, const char*> cases[] = {
      {Value(), "00"},
      {Value(true), "01"},
      {Value(false), "02"},
      {Value(0), "03 00000000"},
      {Value(-1), "03 ffffffff"},
      {Value(2147483647), "03 ffffff7f"},
      {Value(std::int64_t{-2147483648LL}), "03 00000080"},
      {Value(std::int64_t{2147483648LL}), "04 0000008000000000"},
      {Value(std::int64_t{-2147483649LL}), "04 ffffff7fffffffff"},
      {Value(std::numeric_limits<std::int64_t>::min()), "04 0000000000000080"},
      // Reals are aligned to 8 bytes from the start of the message.
      {Value(1.5), "06 00000000000000 000000000000f83f"},
      {Value(""), "07 00"},
      {Value("\xC3\xA9"), "07 02 c3a9"},
      {Value::bytes({1, 2, 3}), "08 03 010203"},
      {Value::int32List({1, -1}), "09 02 0000 01000000 ffffffff"},
      {Value::int64List({1}), "0a 01 000000000000 0100000000000000"},
      {Value::float32List({1.0f}), "0e 01 0000 0000803f"},
      {Value::float64List({1.0}), "0b 01 000000000000 000000000000f03f"},
      {Value::list({}), "0c 00"},
      {Value::list({1.0}), "0c 01 06 0000000000 000000000000f03f"},
      {Value::list({"a", 1.0}), "0c 02 0701 61 06 0000 000000000000f03f"},
      {Value::list({1, Value::float64List({2.0})}),
       "0c 02 03 01000000 0b 01 00000000000000 0000000000000040"},
      {Value::map({{"a", 1.0}}), "0d 01 0701 61 06 0000 000000000000f03f"},
      {Value::map({{"a", nullptr}, {1, true}}), "0d 02 0701 61 00 03 01000000 01"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(toHex(codec.encodeMessage(value)), toHex(hex(expected))) << value;
    EXPECT_EQ(codec.decodeMessage(hex(expected)), value) << expected;
  }
}

TEST(StandardMessageCodecTest, SizeBoundaries) {
  struct Case {
    std::size_t size;
    const char* header;
  };
  const Case cases[] = {
      {0, "07 00"},
      {253, "07 fd"},
      {254, "07 fe fe00"},
      {65535, "07 fe ffff"},
      {65536, "07 ff 00000100"},
  };
  for (const Case& c : cases) {
    const std::string text(c.size, 'q');
    const std::vector<std::uint8_t> bytes = codec.encodeMessage(Value(text));
    const std::vector<std::uint8_t> header = hex(c.header);
    ASSERT_EQ(bytes.size(), header.size() + c.size) << c.size;
    EXPECT_EQ(toHex({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(header.size())}),
              toHex(header));
    EXPECT_EQ(codec.decodeMessage(bytes).asString(), text);
  }
  // Element counts use the same form.
  const Value list(ValueList(254, Value()));
  const std::vector<std::uint8_t> bytes = codec.encodeMessage(list);
  EXPECT_EQ(toHex({bytes.begin(), bytes.begin() + 4}), "0c fe fe 00");
  EXPECT_EQ(bytes.size(), 4u + 254u);
  EXPECT_EQ(codec.decodeMessage(bytes), list);
}

TEST(StandardMessageCodecTest, AcceptsNonCanonicalButValidForms) {
  // Other writers may use a wider form than needed; the value is the same.
  EXPECT_EQ(codec.decodeMessage(hex("04 0100000000000000")), Value(1));
  EXPECT_EQ(codec.decodeMessage(hex("07 fe 0100 61")), Value("a"));
  EXPECT_EQ(codec.decodeMessage(hex("07 ff 01000000 61")), Value("a"));
  // A repeated map key keeps its first place and takes the later value.
  const Value map =
      codec.decodeMessage(hex("0d 03 0701 61 03 01000000 0701 62 00 0701 61 03 02000000"));
  EXPECT_EQ(map.toString(), "{a: 2, b: null}");
}

TEST(StandardMessageCodecTest, MalformedInputIsAFormatException) {
  const char* cases[] = {
      "",                             // nothing
      "05",                           // unused type byte
      "0f",                           // unknown type byte
      "ff",                           // unknown type byte
      "03 000000",                    // int32 cut short
      "04 00000000000000",            // int64 cut short
      "06",                           // real without padding
      "06 00000000000000 0000",       // real cut short
      "07",                           // text without size
      "07 05 616263",                 // text longer than the message
      "07 fe 01",                     // 16-bit size cut short
      "07 ff 010000",                 // 32-bit size cut short
      "07 ff ffffffff",               // forged 4 GiB text
      "07 02 c328",                   // bad continuation byte
      "07 01 80",                     // lone continuation byte
      "07 02 c080",                   // overlong form
      "07 03 eda080",                 // surrogate
      "07 04 f4908080",               // above U+10FFFF
      "07 02 e282",                   // sequence cut short by the size
      "07 01 ff",                     // never valid in UTF-8
      "08 ff ffffff7f",               // forged byte list
      "09 ff ffffff3f",               // forged int32 list
      "09 01 0000 010000",            // int32 list data cut short
      "09 01",                        // int32 list without padding
      "0a ff ffffff1f",               // forged int64 list
      "0b 01 000000000000 00000000",  // float64 list data cut short
      "0e 02 0000 00000000",          // float32 list data cut short
      "0c 02 00",                     // list missing an element
      "0c ff ffffffff",               // forged list size
      "0d 01 00",                     // map entry without value
      "0d fe ffff 00",                // forged map size
      "0c 01 07 05 61",               // broken element inside a list
      "00 00",                        // trailing byte
      "01 03 00000000",               // trailing value
  };
  for (const char* input : cases) {
    try {
      (void)codec.decodeMessage(hex(input));
      ADD_FAILURE() << "decoded: " << input;
    } catch (const runtime::FormatException& e) {
      EXPECT_EQ(e.message().rfind("Message corrupted: ", 0), 0u) << input << ": " << e.message();
    }
  }
}

TEST(StandardMessageCodecTest, NestingIsBounded) {
  auto nested = [](std::size_t depth) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < depth; ++i) {
      bytes.push_back(i % 2 ? 0x0c : 0x0d);  // alternate maps and lists
      bytes.push_back(1);
      if (i % 2 == 0) bytes.push_back(0);  // map key null
    }
    bytes.push_back(0);
    return bytes;
  };
  EXPECT_NO_THROW((void)codec.decodeMessage(nested(StandardMessageCodec::kMaxDepth)));
  EXPECT_THROW((void)codec.decodeMessage(nested(StandardMessageCodec::kMaxDepth + 1)),
               runtime::FormatException);
  // Far deeper input fails the same way instead of exhausting the stack.
  std::vector<std::uint8_t> deep;
  for (int i = 0; i < 100000; ++i) deep.insert(deep.end(), {0x0c, 0x01});
  deep.push_back(0);
  EXPECT_THROW((void)codec.decodeMessage(deep), runtime::FormatException);

  Value value;
  for (std::size_t i = 0; i < StandardMessageCodec::kMaxDepth; ++i) value = Value::list({value});
  EXPECT_EQ(roundTrip(value), value);
  EXPECT_THROW((void)codec.encodeMessage(Value::list({value})), runtime::ArgumentError);
}

TEST(StandardMessageCodecTest, EveryTruncationAndByteFlipFailsCleanly) {
  const std::vector<std::uint8_t> full = codec.encodeMessage(everyKind());
  for (std::size_t length = 0; length < full.size(); ++length) {
    const std::vector<std::uint8_t> cut(full.begin(),
                                        full.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_THROW((void)codec.decodeMessage(cut), runtime::FormatException) << length;
  }
  // A changed byte either still decodes or is refused; nothing else may happen.
  for (std::size_t i = 0; i < full.size(); ++i) {
    for (std::uint8_t flip : {0x01, 0x80, 0xff}) {
      std::vector<std::uint8_t> changed = full;
      changed[i] ^= flip;
      try {
        (void)codec.decodeMessage(changed);
      } catch (const runtime::FormatException&) {
      }
    }
  }
}

// A decoded message's lists and maps share one block: a part taken out of it keeps what it needs
// after the message and every other part are gone, and copies of it share its content.
TEST(StandardMessageCodecTest, DecodedPartsOutliveTheMessageAndEachOther) {
  const std::string longText(300, 'x');
  const Value message = Value::map({
      {"a", Value::list({1, longText, Value::map({{"deep", longText + "!"}})})},
      {"b", Value::int32List({1, 2, 3})},
      {"c", Value::map({{"k", "short"}, {"big", Value(ValueList(300, Value(longText)))}})},
  });
  std::optional<Value> decoded = codec.decodeMessage(codec.encodeMessage(message));
  std::optional<Value> list = (*decoded)["a"];
  const Value deep = (*list)[2]["deep"];
  const Value numbers = (*decoded)["b"];
  const Value big = (*decoded)["c"]["big"];
  const Value& longCopy = (*list)[1];
  EXPECT_EQ(&longCopy.asString(), &(*decoded)["a"][1].asString());  // shared, not copied
  decoded.reset();
  EXPECT_EQ((*list)[1].asString(), longText);
  list.reset();
  EXPECT_EQ(deep.asString(), longText + "!");
  EXPECT_EQ(numbers, Value::int32List({1, 2, 3}));
  EXPECT_EQ(big.asList().size(), 300u);
  EXPECT_EQ(big[299].asString(), longText);
  // A copy of a list out of the block is a list of its own, equal to it.
  ValueList copy = big.asList();
  EXPECT_EQ(Value(std::move(copy)), big);
}

// A repeated key keeps its first place and takes the later value, in maps small and large (those
// keep an index) and for values whose memory is their own.
TEST(StandardMessageCodecTest, RepeatedKeysInMapsOfEverySize) {
  for (const int size : {3, 9, 40, 300}) {
    SCOPED_TRACE(::testing::Message() << size << " keys");
    std::vector<std::uint8_t> wire = hex("0d");
    const int entries = size + 3;
    if (entries < 254) {
      wire.push_back(static_cast<std::uint8_t>(entries));
    } else {
      wire.insert(wire.end(), {254, static_cast<std::uint8_t>(entries & 0xFF),
                               static_cast<std::uint8_t>(entries >> 8)});
    }
    ValueMap expected;
    const auto add = [&](const Value& key, const Value& value) {
      codec.writeValue(wire, key);
      codec.writeValue(wire, value);
      expected.set(key, value);
    };
    for (int i = 0; i < size; ++i) add("k" + std::to_string(i), i);
    add("k0", std::string(40, 'r'));
    add(Value(7), "seven");
    add("k" + std::to_string(size - 1), Value::list({std::string(20, 'z')}));
    const Value decoded = codec.decodeMessage(wire);
    EXPECT_EQ(decoded.asMap().size(), expected.size());
    EXPECT_EQ(decoded.asMap().entries(), expected.entries());
    EXPECT_EQ(decoded["k0"].asString(), std::string(40, 'r'));
  }
}

// Short texts are read a fixed number of bytes at a time where the message has them: one at the
// very end of a message, alone or the last element, reads nothing past it.
TEST(StandardMessageCodecTest, ShortTextAtTheVeryEndOfAMessage) {
  for (std::size_t n = 0; n <= 16; ++n) {
    SCOPED_TRACE(::testing::Message() << n << " bytes");
    const std::string text(n, 't');
    for (const Value& value : {Value(text), Value::list({1, text}), Value::map({{"k", text}}),
                               Value::list({2.5, Value::map({{1, 2}, {"k", text}})})}) {
      const std::vector<std::uint8_t> wire = codec.encodeMessage(value);
      // Exactly sized on the heap, so that a read past the end is caught under the sanitizer.
      const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[wire.size()]);
      std::memcpy(exact.get(), wire.data(), wire.size());
      EXPECT_EQ(codec.decodeMessage({exact.get(), wire.size()}), value);
    }
  }
}

TEST(StandardMessageCodecTest, EncoderRefusesWhatTheFormCannotCarry) {
  EXPECT_THROW((void)codec.encodeMessage(Value(std::string("\xC3"))), runtime::ArgumentError);
  EXPECT_THROW((void)codec.encodeMessage(Value::list({1, std::string("\xED\xA0\x80")})),
               runtime::ArgumentError);
  // A failed write leaves the buffer as it was.
  std::vector<std::uint8_t> buffer = hex("aa bb");
  EXPECT_THROW(codec.writeValue(buffer, Value::list({1, std::string("\xFF")})),
               runtime::ArgumentError);
  EXPECT_EQ(toHex(buffer), "aa bb");
}

TEST(StandardMessageCodecTest, ReadValueStepsThroughSeveralValues) {
  std::vector<std::uint8_t> buffer;
  codec.writeValue(buffer, Value("m"));
  codec.writeValue(buffer, Value(1.0));  // aligned from the start of the whole buffer
  EXPECT_EQ(toHex(buffer), "07 01 6d 06 00 00 00 00 00 00 00 00 00 00 f0 3f");
  std::size_t offset = 0;
  EXPECT_EQ(codec.readValue(buffer, offset), Value("m"));
  EXPECT_EQ(offset, 3u);
  EXPECT_EQ(codec.readValue(buffer, offset), Value(1.0));
  EXPECT_EQ(offset, buffer.size());
  EXPECT_THROW((void)codec.readValue(buffer, offset), runtime::FormatException);
  offset = buffer.size() + 5;
  EXPECT_THROW((void)codec.readValue(buffer, offset), runtime::FormatException);
}

// The wire form written the plain way, a byte at a time: the oracle the codec's writer must match.
void plainWrite(std::vector<std::uint8_t>& out, const Value& value) {
  const auto little = [&](std::uint64_t bits, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  };
  const auto size = [&](std::size_t n) {
    if (n < 254) {
      out.push_back(static_cast<std::uint8_t>(n));
    } else if (n <= 0xFFFF) {
      out.push_back(254);
      little(n, 2);
    } else {
      out.push_back(255);
      little(n, 4);
    }
  };
  const auto align = [&](std::size_t a) {
    while (out.size() % a) out.push_back(0);
  };
  const auto numbers = [&](std::uint8_t type, const auto& values) {
    out.push_back(type);
    size(values.size());
    align(sizeof(values[0]));
    for (auto element : values) {
      if constexpr (sizeof(element) == 4) {
        little(std::bit_cast<std::uint32_t>(element), 4);
      } else {
        little(std::bit_cast<std::uint64_t>(element), 8);
      }
    }
  };
  switch (value.kind()) {
    case ValueKind::null:
      out.push_back(0);
      return;
    case ValueKind::boolean:
      out.push_back(value.asBool() ? 1 : 2);
      return;
    case ValueKind::integer:
      if (value.asInt() == static_cast<std::int32_t>(value.asInt())) {
        out.push_back(3);
        little(static_cast<std::uint32_t>(value.asInt()), 4);
      } else {
        out.push_back(4);
        little(static_cast<std::uint64_t>(value.asInt()), 8);
      }
      return;
    case ValueKind::real:
      out.push_back(6);
      align(8);
      little(std::bit_cast<std::uint64_t>(value.asDouble()), 8);
      return;
    case ValueKind::text:
      out.push_back(7);
      size(value.asString().size());
      out.insert(out.end(), value.asString().begin(), value.asString().end());
      return;
    case ValueKind::uint8List:
      out.push_back(8);
      size(value.asBytes().size());
      out.insert(out.end(), value.asBytes().begin(), value.asBytes().end());
      return;
    case ValueKind::int32List:
      numbers(9, value.asInt32List());
      return;
    case ValueKind::int64List:
      numbers(10, value.asInt64List());
      return;
    case ValueKind::float32List:
      numbers(14, value.asFloat32List());
      return;
    case ValueKind::float64List:
      numbers(11, value.asFloat64List());
      return;
    case ValueKind::list:
      out.push_back(12);
      size(value.asList().size());
      for (const Value& element : value.asList()) plainWrite(out, element);
      return;
    case ValueKind::map:
      out.push_back(13);
      size(value.asMap().size());
      for (const auto& [key, element] : value.asMap()) {
        plainWrite(out, key);
        plainWrite(out, element);
      }
      return;
  }
}

// Random values of every kind: texts around the inline limit and the size markers, mixed ASCII
// and multi-byte UTF-8, numbers at odd offsets, nesting a few levels deep.
class RandomValues {
 public:
  explicit RandomValues(unsigned seed) : random_(seed) {}

  Value next(int depth = 0) {
    switch (pick(depth < 3 ? 12 : 10)) {
      case 0:
        return Value();
      case 1:
        return Value(pick(2) == 0);
      case 2: {
        const std::int64_t magnitude = std::int64_t{1} << pick(63);
        return Value(pick(2) ? magnitude - 1 - static_cast<std::int64_t>(pick(3)) : -magnitude);
      }
      case 3:
        return Value(std::uniform_real_distribution<double>(-1e9, 1e9)(random_));
      case 4:
        return Value(text());
      case 5:
        return Value::bytes(sequence<std::uint8_t>());
      case 6:
        return Value::int32List(sequence<std::int32_t>());
      case 7:
        return Value::int64List(sequence<std::int64_t>());
      case 8:
        return Value::float32List(sequence<float>());
      case 9:
        return Value::float64List(sequence<double>());
      case 10: {
        ValueList values;
        for (std::size_t i = pick(6); i > 0; --i) values.push_back(next(depth + 1));
        return Value(std::move(values));
      }
      default: {
        ValueMap entries;
        for (std::size_t i = pick(6); i > 0; --i) entries.set(Value(text()), next(depth + 1));
        return Value(std::move(entries));
      }
    }
  }

 private:
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  std::size_t length() {
    static constexpr std::size_t kLengths[] = {0, 1, 7, 8, 15, 16, 17, 40, 253, 254, 255, 300};
    return kLengths[pick(std::size(kLengths))];
  }

  std::string text() {
    static const char* const kPieces[] = {
        "a", "Z", " ", "\xC3\xA9", "\xE6\xB0\xB4", "\xF0\x9F\x98\x80", "{\"k\":1}"};
    std::string out;
    const std::size_t wanted = length();
    while (out.size() < wanted) out += kPieces[pick(std::size(kPieces))];
    return out;
  }

  template <typename T>
  std::vector<T> sequence() {
    std::vector<T> values(length());
    for (T& element : values) element = static_cast<T>(random_());
    return values;
  }

  std::mt19937_64 random_;
};

TEST(StandardMessageCodecTest, RandomValuesRoundTripWithThePlainWireBytes) {
  RandomValues values(20261216);
  for (int i = 0; i < 400; ++i) {
    const Value value = values.next();
    // A prefix of 0..7 bytes moves every aligned field to another offset.
    const std::vector<std::uint8_t> prefix(static_cast<std::size_t>(i % 8), 0xAA);
    SCOPED_TRACE("value " + std::to_string(i) + " after " + std::to_string(prefix.size()) +
                 " bytes: " + value.toString().substr(0, 200));
    std::vector<std::uint8_t> expected = prefix;
    plainWrite(expected, value);
    std::vector<std::uint8_t> written = prefix;
    codec.writeValue(written, value);
    ASSERT_EQ(toHex(written), toHex(expected));
    std::size_t offset = prefix.size();
    EXPECT_EQ(codec.readValue(written, offset), value);
    EXPECT_EQ(offset, written.size());
  }
}

}  // namespace
}  // namespace channels
