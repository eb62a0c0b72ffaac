/*
 * Turns property values into tagged bytes and back, and builds them from JSON. Writer and Reader
 * mirror each other: a tag byte, then a fixed eight-byte payload, a size-prefixed run of bytes, or
 * a count followed by the nested items. All three conversions recurse with a depth counter that
 * starts at 0, and a failure at any level makes the whole conversion give none.
 */
#include "platform/foundation/property_list_serialization.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/runtime/text.hpp"

namespace foundation {
namespace {

// These numbers are the stored format: changing one makes bytes written earlier unreadable or
// gives them another meaning. Zero is no tag, so the reader refuses it.
enum Tag : std::uint8_t {
  kText = 1,
  kInteger = 2,
  kReal = 3,
  kFalse = 4,
  kTrue = 5,
  kDate = 6,
  kData = 7,
  kArray = 8,
  kDictionary = 9,
};

// Appends straight to the caller's buffer. After a false return the buffer holds a partial value
// and must be dropped, as dataWithPropertyList() does.
class Writer {
 public:
  explicit Writer(Data& out) : out_(out) {}

  bool write(const PropertyValue& value, int depth) {
    // The outermost value has depth 0, so a number inside 64 nested lists sits at depth 64 and is
    // written; inside 65 it is refused.
    if (depth > PropertyListSerialization::kMaxDepth) return false;
    switch (value.kind()) {
      case PropertyValue::Kind::text:
        if (!runtime::isValidUtf8(*value.text())) return false;
        out_.push_back(kText);
        writeBytes(*value.text());
        return true;
      case PropertyValue::Kind::integer:
        out_.push_back(kInteger);
        // A negative number goes out as its two's complement bits, so -1 becomes eight FF bytes;
        // the reader casts them back.
        writeFixed(static_cast<std::uint64_t>(*value.integer()));
        return true;
      case PropertyValue::Kind::real:
        out_.push_back(kReal);
        writeDouble(*value.real());
        return true;
      case PropertyValue::Kind::boolean:
        out_.push_back(*value.boolean() ? kTrue : kFalse);
        return true;
      case PropertyValue::Kind::date:
        out_.push_back(kDate);
        writeDouble(value.date()->timeIntervalSince1970);
        return true;
      case PropertyValue::Kind::data: {
        out_.push_back(kData);
        const Data& d = *value.data();
        writeSize(d.size());
        out_.insert(out_.end(), d.begin(), d.end());
        return true;
      }
      case PropertyValue::Kind::array:
        out_.push_back(kArray);
        writeSize(value.array()->size());
        for (const auto& item : *value.array()) {
          if (!write(item, depth + 1)) return false;
        }
        return true;
      case PropertyValue::Kind::dictionary:
        out_.push_back(kDictionary);
        writeSize(value.dictionary()->size());
        for (const auto& [key, item] : *value.dictionary()) {
          if (!runtime::isValidUtf8(key)) return false;
          // Keys carry no tag, because a key can only be text; the reader relies on this and calls
          // readText() directly.
          writeBytes(key);
          if (!write(item, depth + 1)) return false;
        }
        return true;
    }
    return false;
  }

 private:
  // Shifting fixes the order as low byte first whatever the machine's own order: 1 is written as
  // 01 and seven 00 bytes.
  void writeFixed(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void writeDouble(double d) {
    std::uint64_t bits = 0;
    // Copies the bits instead of converting the number, so fractions, infinities and negative zero
    // come back exactly.
    std::memcpy(&bits, &d, sizeof bits);
    writeFixed(bits);
  }
  void writeSize(std::size_t n) {
    // Unsigned LEB128.
    std::uint64_t v = n;
    // Seven bits go out per byte, lowest first, with the high bit set while more follow: 300
    // becomes AC 02. The test comes last so that size 0 still writes one byte.
    do {
      std::uint8_t byte = v & 0x7F;
      v >>= 7;
      if (v) byte |= 0x80;
      out_.push_back(byte);
    } while (v);
  }
  void writeBytes(std::string_view s) {
    writeSize(s.size());
    out_.insert(out_.end(), s.begin(), s.end());
  }

  Data& out_;
};

// Walks the input with pos_, which must never pass the end, since remaining() subtracts unsigned
// numbers and would wrap. Each read therefore checks the length before it moves. The input is held
// by reference and must outlive the reader.
class Reader {
 public:
  explicit Reader(const Data& in) : in_(in) {}

  std::optional<PropertyValue> read(int depth) {
    if (depth > PropertyListSerialization::kMaxDepth) return std::nullopt;
    std::uint8_t tag = 0;
    if (!readByte(tag)) return std::nullopt;
    switch (tag) {
      case kText: {
        std::string s;
        if (!readText(s)) return std::nullopt;
        return PropertyValue(std::move(s));
      }
      case kInteger: {
        std::uint64_t v = 0;
        if (!readFixed(v)) return std::nullopt;
        return PropertyValue(static_cast<std::int64_t>(v));
      }
      case kReal: {
        double d = 0;
        if (!readDouble(d)) return std::nullopt;
        return PropertyValue(d);
      }
      case kFalse:
        return PropertyValue(false);
      case kTrue:
        return PropertyValue(true);
      case kDate: {
        double d = 0;
        if (!readDouble(d)) return std::nullopt;
        return PropertyValue(Date{d});
      }
      case kData: {
        std::size_t n = 0;
        if (!readSize(n)) return std::nullopt;
        // readSize() has already checked that n bytes are left, so both iterators stay inside the
        // input.
        Data d(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
               in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return PropertyValue(std::move(d));
      }
      case kArray: {
        std::size_t n = 0;
        // Every element takes at least one byte, which bounds the count by what is left.
        if (!readSize(n)) return std::nullopt;
        PropertyValue::Array items;
        // Capped: nested lists would otherwise each reserve for counts they cannot hold.
        items.reserve(std::min<std::size_t>(n, 256));
        // The count is just a claim: when the input runs out before n elements are read, the
        // nested read fails and the list is given up.
        for (std::size_t i = 0; i < n; ++i) {
          auto item = read(depth + 1);
          if (!item) return std::nullopt;
          items.push_back(std::move(*item));
        }
        return PropertyValue(std::move(items));
      }
      case kDictionary: {
        std::size_t n = 0;
        if (!readSize(n)) return std::nullopt;
        PropertyValue::Dictionary map;
        for (std::size_t i = 0; i < n; ++i) {
          std::string key;
          if (!readText(key)) return std::nullopt;
          auto item = read(depth + 1);
          if (!item) return std::nullopt;
          // When a key occurs twice in the input, the later value replaces the earlier one.
          map.insert_or_assign(std::move(key), std::move(*item));
        }
        return PropertyValue(std::move(map));
      }
      default:
        return std::nullopt;
    }
  }

  bool atEnd() const { return pos_ == in_.size(); }

 private:
  std::size_t remaining() const { return in_.size() - pos_; }
  bool readByte(std::uint8_t& b) {
    if (remaining() < 1) return false;
    b = in_[pos_++];
    return true;
  }
  bool readFixed(std::uint64_t& v) {
    if (remaining() < 8) return false;
    v = 0;
    // The cast widens the byte before the shift; as an int it could not be shifted by up to 56
    // bits.
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return true;
  }
  bool readDouble(double& d) {
    std::uint64_t bits = 0;
    if (!readFixed(bits)) return false;
    std::memcpy(&d, &bits, sizeof d);
    return true;
  }
  // A size that must also fit in what is left of the input.
  bool readSize(std::size_t& n) {
    std::uint64_t v = 0;
    // Reverses writeSize(): AC 02 gives 0x2C plus 2 shifted by 7, that is 44 + 256 = 300. Ten
    // bytes are the most a 64-bit size can take; if the tenth still announces another, the size is
    // refused.
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t byte = 0;
      if (!readByte(byte)) return false;
      v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) {
        // Compared as 64 bits before the cast, so a huge size is refused and not cut down to a
        // small one. What is left is counted after the size's own bytes.
        if (v > remaining()) return false;
        n = static_cast<std::size_t>(v);
        return true;
      }
    }
    return false;
  }
  bool readText(std::string& s) {
    std::size_t n = 0;
    if (!readSize(n)) return false;
    s.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
    // The position moves on even when the text proves invalid, which does no harm because callers
    // give up the whole read on false.
    pos_ += n;
    return runtime::isValidUtf8(s);
  }

  const Data& in_;
  std::size_t pos_ = 0;
};

// Uses the same depth limit as Writer, so nesting accepted here is not refused later when the
// value is written.
std::optional<PropertyValue> fromJson(const runtime::Json& json, int depth) {
  if (depth > PropertyListSerialization::kMaxDepth) return std::nullopt;
  switch (json.type()) {
    case runtime::Json::value_t::string:
      return PropertyValue(json.get_ref<const std::string&>());
    case runtime::Json::value_t::boolean:
      return PropertyValue(json.get<bool>());
    case runtime::Json::value_t::number_integer:
      return PropertyValue(json.get<std::int64_t>());
    case runtime::Json::value_t::number_unsigned: {
      const auto u = json.get<std::uint64_t>();
      // Property integers are signed, so 9223372036854775807 still fits, and one more gives none
      // instead of wrapping to a negative number.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
      }
      return PropertyValue(static_cast<std::int64_t>(u));
    }
    case runtime::Json::value_t::number_float:
      return PropertyValue(json.get<double>());
    case runtime::Json::value_t::array: {
      PropertyValue::Array items;
      for (const auto& item : json) {
        auto v = fromJson(item, depth + 1);
        // One element without a property form fails the whole list; dropping it would shift the
        // positions of those after it.
        if (!v) return std::nullopt;
        items.push_back(std::move(*v));
      }
      return PropertyValue(std::move(items));
    }
    case runtime::Json::value_t::object: {
      PropertyValue::Dictionary map;
      for (const auto& [key, item] : json.items()) {
        auto v = fromJson(item, depth + 1);
        if (!v) return std::nullopt;
        map.insert_or_assign(key, std::move(*v));
      }
      return PropertyValue(std::move(map));
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<Data> PropertyListSerialization::dataWithPropertyList(const PropertyValue& value) {
  Data out;
  Writer writer(out);
  if (!writer.write(value, 0)) return std::nullopt;
  return out;
}

std::optional<PropertyValue> PropertyListSerialization::propertyListWithData(const Data& data) {
  Reader reader(data);
  auto value = reader.read(0);
  // Bytes left over mean failure too: 04 alone reads as false, but 04 04 gives none.
  if (!value || !reader.atEnd()) return std::nullopt;
  return value;
}

std::optional<PropertyValue> PropertyListSerialization::propertyListWithJson(
    const runtime::Json& json) {
  return fromJson(json, 0);
}

}  // namespace foundation
