#include "platform/channels/standard_message_codec.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "platform/channels/value_builder.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/text.hpp"

namespace channels {

namespace {

enum TypeByte : std::uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kFloat64 = 6,
  kString = 7,
  kUint8List = 8,
  kInt32List = 9,
  kInt64List = 10,
  kFloat64List = 11,
  kList = 12,
  kMap = 13,
  kFloat32List = 14,
};

[[noreturn, gnu::cold, gnu::noinline]] void throwSizeTooLarge(std::size_t n) {
  throw runtime::ArgumentError("cannot encode a size of " + std::to_string(n) + ", above 2^32 - 1");
}

constexpr std::size_t padTo(std::size_t position, std::size_t alignment) {
  return (alignment - position % alignment) % alignment;
}

[[noreturn, gnu::cold, gnu::noinline]] void throwTooDeep() {
  throw runtime::ArgumentError("cannot encode lists or maps nested deeper than " +
                               std::to_string(StandardMessageCodec::kMaxDepth));
}

[[noreturn, gnu::cold, gnu::noinline]] void throwInvalidText() {
  throw runtime::ArgumentError("cannot encode a text that is not valid UTF-8");
}

void enterEncode(std::size_t depth) {
  if (depth + 1 > StandardMessageCodec::kMaxDepth) [[unlikely]]
    throwTooDeep();
}

bool fitsInt32(std::int64_t n) {
  return n >= std::numeric_limits<std::int32_t>::min() &&
         n <= std::numeric_limits<std::int32_t>::max();
}

// A guess at a value's encoded length from its top two levels, which hold the long texts of
// typical messages: the writer starts with this much room and grows when it needs more.
std::size_t shallowGuess(const Value& value) {
  switch (value.kind()) {
    case ValueKind::text:
      return value.asString().size() + 6;
    case ValueKind::list:
      return value.asList().size() * 24 + 8;
    case ValueKind::map:
      return value.asMap().size() * 48 + 8;
    default:
      return 24;
  }
}

std::size_t sizeGuess(const Value& value) {
  switch (value.kind()) {
    case ValueKind::text:
      return value.asString().size() + 6;
    case ValueKind::uint8List:
      return value.asBytes().size() + 6;
    case ValueKind::int32List:
      return value.asInt32List().size() * 4 + 9;
    case ValueKind::float32List:
      return value.asFloat32List().size() * 4 + 9;
    case ValueKind::int64List:
      return value.asInt64List().size() * 8 + 13;
    case ValueKind::float64List:
      return value.asFloat64List().size() * 8 + 13;
    case ValueKind::list: {
      std::size_t guess = 8;
      for (const Value& element : value.asList()) guess += shallowGuess(element);
      return guess;
    }
    case ValueKind::map: {
      std::size_t guess = 8;
      for (const auto& [key, element] : value.asMap())
        guess += shallowGuess(key) + shallowGuess(element);
      return guess;
    }
    default:
      return 16;
  }
}

// Writes values into a buffer in one pass, checking on the way everything the form cannot carry
// and growing the buffer when the guess fell short. The write position goes from call to call in
// a local rather than a member: the bytes written may alias anything, so a member would be
// reloaded after every byte.
class Writer {
 public:
  // The buffer's size is the room so far; at() gives where to start writing.
  Writer(std::vector<std::uint8_t>& buffer) : buffer_(buffer) { rebase(); }

  std::uint8_t* at(std::size_t offset) const { return base_ + offset; }
  // Cuts the buffer to what was written.
  void finish(std::uint8_t* out) { buffer_.resize(static_cast<std::size_t>(out - base_)); }

  // The longest fixed part of a value: type byte, a five-byte size, seven bytes of padding and an
  // eight-byte number.
  static constexpr std::size_t kFixedBytes = 21;

  std::uint8_t* value(const Value& value, std::uint8_t* out, std::size_t depth) {
    out = room(out, kFixedBytes);
    switch (value.kind()) {
      case ValueKind::null:
        *out = kNull;
        return out + 1;
      case ValueKind::boolean:
        *out = value.asBool() ? kTrue : kFalse;
        return out + 1;
      case ValueKind::integer: {
        const std::int64_t n = value.asInt();
        if (fitsInt32(n)) {
          *out = kInt32;
          return little<std::uint32_t>(out + 1, static_cast<std::uint32_t>(n));
        }
        *out = kInt64;
        return little<std::uint64_t>(out + 1, static_cast<std::uint64_t>(n));
      }
      case ValueKind::real:
        *out = kFloat64;
        out = align(out + 1, 8);
        return little<std::uint64_t>(out, std::bit_cast<std::uint64_t>(value.asDouble()));
      case ValueKind::text: {
        const std::string& text = value.asString();
        const std::size_t n = text.size();
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        *out = kString;
        out = size(out + 1, n);
        out = room(out, n);
        if (n <= 16 && runtime::detail::isShortAscii(bytes, n)) {
          runtime::detail::copySmall(out, bytes, n);
        } else if (!runtime::copyIfValidUtf8(text, reinterpret_cast<char*>(out))) [[unlikely]] {
          // Checked as it is copied: a refused text leaves the buffer to be thrown away.
          throwInvalidText();
        }
        return out + n;
      }
      case ValueKind::uint8List: {
        const auto& values = value.asBytes();
        return bytes(out, kUint8List, values.data(), values.size());
      }
      case ValueKind::int32List:
        return numbers<std::uint32_t>(out, kInt32List, value.asInt32List());
      case ValueKind::int64List:
        return numbers<std::uint64_t>(out, kInt64List, value.asInt64List());
      case ValueKind::float32List:
        return numbers<std::uint32_t>(out, kFloat32List, value.asFloat32List());
      case ValueKind::float64List:
        return numbers<std::uint64_t>(out, kFloat64List, value.asFloat64List());
      case ValueKind::list: {
        enterEncode(depth);
        const ValueList& values = value.asList();
        *out = kList;
        out = size(out + 1, values.size());
        for (const Value& element : values) out = this->element(element, out, depth + 1);
        return out;
      }
      case ValueKind::map: {
        enterEncode(depth);
        const ValueMap& entries = value.asMap();
        *out = kMap;
        out = size(out + 1, entries.size());
        for (const auto& [key, element] : entries) {
          out = this->element(key, out, depth + 1);
          out = this->element(element, out, depth + 1);
        }
        return out;
      }
    }
    return out;
  }

 private:
  // A list's or map's element. Short ASCII texts and 32-bit ints, most elements on a channel, are
  // written here without a call; everything else goes through value().
  [[gnu::always_inline]] std::uint8_t* element(const Value& value, std::uint8_t* out,
                                               std::size_t depth) {
    if (value.isString()) {
      const std::string& text = value.asString();
      const std::size_t n = text.size();
      const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
      if (n <= 16 && runtime::detail::isShortAscii(bytes, n)) {
        out = room(out, 2 + 16);
        out[0] = kString;
        out[1] = static_cast<std::uint8_t>(n);
        runtime::detail::copySmall(out + 2, bytes, n);
        return out + 2 + n;
      }
    } else if (value.isInt() && fitsInt32(value.asInt())) {
      out = room(out, 5);
      *out = kInt32;
      return little<std::uint32_t>(out + 1, static_cast<std::uint32_t>(value.asInt()));
    }
    return this->value(value, out, depth);
  }

  void rebase() {
    base_ = buffer_.data();
    end_ = base_ + buffer_.size();
  }

  // At least n bytes of room from out on.
  [[gnu::always_inline]] std::uint8_t* room(std::uint8_t* out, std::size_t n) {
    if (static_cast<std::size_t>(end_ - out) < n) [[unlikely]]
      return grow(out, n);
    return out;
  }

  [[gnu::noinline]] std::uint8_t* grow(std::uint8_t* out, std::size_t n) {
    const std::size_t used = static_cast<std::size_t>(out - base_);
    buffer_.resize(std::max(used + n, buffer_.size() * 2));
    rebase();
    return base_ + used;
  }

  template <typename Bits>
  [[gnu::always_inline]] static std::uint8_t* little(std::uint8_t* out, Bits bits) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, &bits, sizeof(Bits));
      return out + sizeof(Bits);
    } else {
      for (std::size_t i = 0; i < sizeof(Bits); ++i)
        *out++ = static_cast<std::uint8_t>(bits >> (8 * i));
      return out;
    }
  }

  [[gnu::always_inline]] std::uint8_t* align(std::uint8_t* out, std::size_t alignment) const {
    const std::size_t pad = padTo(static_cast<std::size_t>(out - base_), alignment);
    for (std::size_t i = 0; i < pad; ++i) *out++ = 0;
    return out;
  }

  // Writes a size that the type byte's room covers, refusing sizes above 2^32 - 1.
  [[gnu::always_inline]] static std::uint8_t* size(std::uint8_t* out, std::size_t n) {
    if (n < 254) [[likely]] {
      *out = static_cast<std::uint8_t>(n);
      return out + 1;
    }
    if (n <= 0xFFFF) {
      *out = 254;
      return little<std::uint16_t>(out + 1, static_cast<std::uint16_t>(n));
    }
    if (n > 0xFFFFFFFFULL) throwSizeTooLarge(n);
    *out = 255;
    return little<std::uint32_t>(out + 1, static_cast<std::uint32_t>(n));
  }

  // A type byte, a size and n raw bytes.
  std::uint8_t* bytes(std::uint8_t* out, std::uint8_t type, const void* data, std::size_t n) {
    *out = type;
    out = size(out + 1, n);
    out = room(out, n);
    if (n) std::memcpy(out, data, n);  // an empty list's data may be null
    return out + n;
  }

  template <typename Bits, typename T>
  std::uint8_t* numbers(std::uint8_t* out, std::uint8_t type, const std::vector<T>& values) {
    static_assert(sizeof(Bits) == sizeof(T));
    *out = type;
    out = size(out + 1, values.size());
    out = align(out, sizeof(T));
    const std::size_t n = values.size() * sizeof(T);
    out = room(out, n);
    if constexpr (std::endian::native == std::endian::little) {
      if (n) std::memcpy(out, values.data(), n);
      return out + n;
    } else {
      for (const T& element : values) out = little<Bits>(out, std::bit_cast<Bits>(element));
      return out;
    }
  }

  std::vector<std::uint8_t>& buffer_;
  std::uint8_t* base_;
  std::uint8_t* end_;
};

// Builds the value in place: into a block when there is one, else each payload on its own. The
// read position goes from call to call in a local, like the writer's.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> data, detail::Block* block)
      : data_(data.data()), size_(data.size()), block_(block) {}

  // Reads one value at `pos` into `slot`, which is null, and returns the position after it.
  std::size_t value(Value& slot, std::size_t pos, std::size_t depth) const {
    using detail::ValueBuilder;
    const std::size_t at = pos;
    need(pos, 1);
    const std::uint8_t type = data_[pos++];
    switch (type) {
      case kNull:
        return pos;
      case kTrue:
        ValueBuilder::setBool(slot, true);
        return pos;
      case kFalse:
        ValueBuilder::setBool(slot, false);
        return pos;
      case kInt32:
        ValueBuilder::setInt(slot, static_cast<std::int32_t>(little(pos, 4)));
        return pos;
      case kInt64:
        ValueBuilder::setInt(slot, static_cast<std::int64_t>(little(pos, 8)));
        return pos;
      case kFloat64:
        align(pos, 8);
        ValueBuilder::setReal(slot, std::bit_cast<double>(little(pos, 8)));
        return pos;
      case kString: {
        const std::size_t n = count<1>(pos, "text");
        // Strict UTF-8 (no overlong forms, surrogates, nothing above U+10FFFF), checked once
        // here.
        const std::string_view text(reinterpret_cast<const char*>(data_ + pos), n);
        if (!runtime::isValidUtf8Inline(text)) [[unlikely]]
          failAt("invalid UTF-8 in the text", at);
        ValueBuilder::setText(slot, text, block_, size_ - pos);
        return pos + n;
      }
      case kUint8List: {
        const std::size_t n = count<1>(pos, "byte list");
        const std::uint8_t* start = data_ + pos;
        ValueBuilder::place<std::vector<std::uint8_t>>(slot, ValueKind::uint8List, block_, start,
                                                       start + n);
        return pos + n;
      }
      case kInt32List:
        return numbers<std::int32_t, std::uint32_t>(slot, pos, ValueKind::int32List, "int32 list");
      case kInt64List:
        return numbers<std::int64_t, std::uint64_t>(slot, pos, ValueKind::int64List, "int64 list");
      case kFloat32List:
        return numbers<float, std::uint32_t>(slot, pos, ValueKind::float32List, "float32 list");
      case kFloat64List:
        return numbers<double, std::uint64_t>(slot, pos, ValueKind::float64List, "float64 list");
      case kList: {
        enter(depth, at);
        // Every element takes at least its type byte.
        const std::size_t n = count<1>(pos, "list");
        ValueList& values = ValueBuilder::startList(slot, block_, n);
        for (std::size_t i = 0; i < n; ++i) pos = element(values.emplace_back(), pos, depth + 1);
        return pos;
      }
      case kMap: {
        enter(depth, at);
        // Every entry takes at least two type bytes.
        const std::size_t n = count<2>(pos, "map");
        ValueMap& entries = ValueBuilder::startMap(slot, block_, n);
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < n; ++i) {
          ValueMap::Entry& entry = ValueBuilder::appendEntry(entries);
          pos = element(entry.first, pos, depth + 1);
          pos = element(entry.second, pos, depth + 1);
          // A repeated key keeps its first place and takes the later value.
          ValueBuilder::settleEntry(entries, seen);
        }
        return pos;
      }
      default:
        failAt("unknown type byte " + std::to_string(type), at);
    }
  }

 private:
  // Out of line and cold, so that the checks on the hot paths stay small enough to inline.
  [[noreturn, gnu::cold, gnu::noinline]] static void fail(const std::string& what) {
    throw runtime::FormatException("Message corrupted: " + what);
  }

  [[noreturn, gnu::cold, gnu::noinline]] static void failAt(const std::string& what,
                                                            std::size_t at) {
    fail(what + " at offset " + std::to_string(at));
  }

  [[gnu::always_inline]] void need(std::size_t pos, std::size_t n) const {
    if (n > size_ - pos) [[unlikely]]
      failShort(pos, n);
  }

  [[noreturn, gnu::cold, gnu::noinline]] void failShort(std::size_t pos, std::size_t n) const {
    fail("needs " + std::to_string(n) + " bytes at offset " + std::to_string(pos) + " but " +
         std::to_string(size_ - pos) + " are left");
  }

  [[gnu::always_inline]] std::uint64_t little(std::size_t& pos, int width) const {
    need(pos, static_cast<std::size_t>(width));
    const std::uint64_t bits = peekLittle(data_ + pos, width);
    pos += static_cast<std::size_t>(width);
    return bits;
  }

  [[gnu::always_inline]] static std::uint64_t peekLittle(const std::uint8_t* at, int width) {
    std::uint64_t bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&bits, at, static_cast<std::size_t>(width));
    } else {
      for (int i = 0; i < width; ++i) bits |= std::uint64_t{at[i]} << (8 * i);
    }
    return bits;
  }

  // A list's or map's element. Short ASCII texts and 32-bit ints, most elements on a channel, are
  // read here without a call; everything else, and every error, goes through value().
  [[gnu::always_inline]] std::size_t element(Value& slot, std::size_t pos,
                                             std::size_t depth) const {
    const std::size_t available = size_ - pos;
    const std::uint8_t* at = data_ + pos;
    if (available >= 5) [[likely]] {
      if (at[0] == kString && at[1] <= 15 && at[1] + 2u <= available &&
          runtime::detail::isShortAscii(at + 2, at[1])) {
        detail::ValueBuilder::setText(
            slot, std::string_view(reinterpret_cast<const char*>(at + 2), at[1]), block_,
            available - 2);
        return pos + 2u + at[1];
      }
      if (at[0] == kInt32) {
        detail::ValueBuilder::setInt(slot, static_cast<std::int32_t>(peekLittle(at + 1, 4)));
        return pos + 5;
      }
    }
    return value(slot, pos, depth);
  }

  [[gnu::always_inline]] void align(std::size_t& pos, std::size_t alignment) const {
    const std::size_t pad = padTo(pos, alignment);
    need(pos, pad);
    pos += pad;
  }

  [[gnu::always_inline]] std::size_t size(std::size_t& pos) const {
    need(pos, 1);
    const std::uint8_t b = data_[pos++];
    if (b < 254) [[likely]]
      return b;
    if (b == 254) return static_cast<std::size_t>(little(pos, 2));
    return static_cast<std::size_t>(little(pos, 4));
  }

  // Reads a size and checks that that many items of at least kItemBytes bytes can be left (a
  // constant, so the check divides by shifting).
  template <std::size_t kItemBytes>
  [[gnu::always_inline]] std::size_t count(std::size_t& pos, const char* what) const {
    const std::size_t at = pos;
    const std::size_t n = size(pos);
    if (n > (size_ - pos) / kItemBytes) [[unlikely]]
      failCount(what, n, at, size_ - pos);
    return n;
  }

  [[noreturn, gnu::cold, gnu::noinline]] static void failCount(const char* what, std::size_t n,
                                                               std::size_t at, std::size_t left) {
    fail(std::string(what) + " of " + std::to_string(n) + " at offset " + std::to_string(at) +
         " does not fit the " + std::to_string(left) + " bytes left");
  }

  template <typename T, typename Bits>
  std::size_t numbers(Value& slot, std::size_t pos, ValueKind kind, const char* what) const {
    static_assert(sizeof(Bits) == sizeof(T));
    const std::size_t n = count<sizeof(T)>(pos, what);
    align(pos, sizeof(T));
    need(pos, n * sizeof(T));  // cannot overflow: n * sizeof(T) fitted before the padding
    std::vector<T>& values = detail::ValueBuilder::place<std::vector<T>>(slot, kind, block_, n);
    const std::uint8_t* start = data_ + pos;
    if constexpr (std::endian::native == std::endian::little) {
      if (n) std::memcpy(values.data(), start, n * sizeof(T));
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        Bits bits = 0;
        for (std::size_t k = 0; k < sizeof(T); ++k)
          bits |= Bits{start[i * sizeof(T) + k]} << (8 * k);
        values[i] = std::bit_cast<T>(bits);
      }
    }
    return pos + n * sizeof(T);
  }

  static void enter(std::size_t depth, std::size_t at) {
    if (depth + 1 > StandardMessageCodec::kMaxDepth) [[unlikely]]
      failAt("lists or maps nested deeper than " + std::to_string(StandardMessageCodec::kMaxDepth),
             at);
  }

  const std::uint8_t* data_;
  std::size_t size_;
  detail::Block* block_;
};

}  // namespace

std::vector<std::uint8_t> StandardMessageCodec::encodeMessage(const Value& message) const {
  return encodeValues({}, {&message});
}

Value StandardMessageCodec::decodeMessage(std::span<const std::uint8_t> message) const {
  if (message.empty()) throw runtime::FormatException("Message corrupted: empty message");
  std::size_t offset = 0;
  Value value = readValue(message, offset);
  if (offset != message.size()) {
    throw runtime::FormatException("Message corrupted: " + std::to_string(message.size() - offset) +
                                   " trailing bytes after the value");
  }
  return value;
}

void StandardMessageCodec::writeValue(std::vector<std::uint8_t>& buffer, const Value& value) const {
  const std::size_t start = buffer.size();
  try {
    buffer.resize(start + sizeGuess(value));
    Writer writer(buffer);
    writer.finish(writer.value(value, writer.at(start), 0));
  } catch (...) {
    // A refused value leaves the buffer as it was.
    buffer.resize(start);
    throw;
  }
}

std::vector<std::uint8_t> StandardMessageCodec::encodeValues(
    std::span<const std::uint8_t> head, std::initializer_list<const Value*> values) const {
  std::size_t guess = head.size();
  for (const Value* value : values) guess += sizeGuess(*value);
  std::vector<std::uint8_t> buffer(guess);
  if (!head.empty()) std::memcpy(buffer.data(), head.data(), head.size());
  Writer writer(buffer);
  std::uint8_t* out = writer.at(head.size());
  for (const Value* value : values) out = writer.value(*value, out, 0);
  writer.finish(out);
  return buffer;
}

Value StandardMessageCodec::readValue(std::span<const std::uint8_t> message,
                                      std::size_t& offset) const {
  if (offset > message.size()) {
    throw runtime::FormatException("Message corrupted: read offset " + std::to_string(offset) +
                                   " is past the end");
  }
  // A list or map is built into one block, whose one count keeps all of it.
  if (offset < message.size() && (message[offset] == kList || message[offset] == kMap)) {
    detail::Block* block = detail::ValueBuilder::newBlock(message.size() - offset);
    try {
      offset = Reader(message, block).value(block->root, offset, 0);
    } catch (...) {
      detail::ValueBuilder::destroyBlock(block);
      throw;
    }
    return detail::ValueBuilder::finish(block);
  }
  Value value;
  offset = Reader(message, nullptr).value(value, offset, 0);
  return value;
}

}  // namespace channels
