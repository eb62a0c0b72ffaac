#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace channels {

class Value;
class ValueMap;
using ValueList = std::vector<Value>;

// What a Value holds. The typed lists stay distinct so that each wire kind survives a round trip.
enum class ValueKind {
  null,
  boolean,
  integer,
  real,
  text,
  uint8List,
  int32List,
  int64List,
  float32List,
  float64List,
  list,
  map,
};

// The type name of a kind, as the module's language names it ("int", "String", "Map", ...).
std::string_view kindName(ValueKind kind);

// A dynamic value as carried by the channels. Immutable: long texts, byte and typed lists, lists
// and maps are shared, so copying a Value never copies their contents. Short texts (map keys,
// method names) live inside the value, so making one costs no allocation; a reference from
// asString() is valid only as long as the Value it came from.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool value) : storage_(value) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
           !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
      Value(T value)
      : storage_(checkedInteger(value)) {}
  Value(double value) : storage_(value) {}
  Value(float value) : storage_(static_cast<double>(value)) {}
  Value(const char* text);
  Value(std::string_view text);
  Value(std::string text);
  Value(std::vector<std::uint8_t> bytes);
  Value(std::vector<std::int32_t> values);
  Value(std::vector<std::int64_t> values);
  Value(std::vector<float> values);
  Value(std::vector<double> values);
  Value(ValueList values);
  Value(ValueMap entries);

  static Value list(std::initializer_list<Value> values);
  static Value map(std::initializer_list<std::pair<Value, Value>> entries);
  static Value bytes(std::vector<std::uint8_t> bytes) { return Value(std::move(bytes)); }
  static Value int32List(std::vector<std::int32_t> values) { return Value(std::move(values)); }
  static Value int64List(std::vector<std::int64_t> values) { return Value(std::move(values)); }
  static Value float32List(std::vector<float> values) { return Value(std::move(values)); }
  static Value float64List(std::vector<double> values) { return Value(std::move(values)); }

  ValueKind kind() const {
    const std::size_t index = storage_.index();
    return index == kInlineTextIndex ? ValueKind::text : static_cast<ValueKind>(index);
  }
  std::string_view kindName() const { return channels::kindName(kind()); }

  bool isNull() const { return kind() == ValueKind::null; }
  bool isBool() const { return kind() == ValueKind::boolean; }
  bool isInt() const { return kind() == ValueKind::integer; }
  bool isDouble() const { return kind() == ValueKind::real; }
  // An int or a double.
  bool isNum() const { return isInt() || isDouble(); }
  bool isString() const { return kind() == ValueKind::text; }
  bool isBytes() const { return kind() == ValueKind::uint8List; }
  bool isInt32List() const { return kind() == ValueKind::int32List; }
  bool isInt64List() const { return kind() == ValueKind::int64List; }
  bool isFloat32List() const { return kind() == ValueKind::float32List; }
  bool isFloat64List() const { return kind() == ValueKind::float64List; }
  bool isList() const { return kind() == ValueKind::list; }
  bool isMap() const { return kind() == ValueKind::map; }

  // Checked reads: a value of another kind throws runtime::TypeError
  // ("expected String but got int"). They never convert between kinds, except asNum.
  // Inline: the codecs read every value through them.
  bool asBool() const { return held<bool>(ValueKind::boolean); }
  std::int64_t asInt() const { return held<std::int64_t>(ValueKind::integer); }
  double asDouble() const { return held<double>(ValueKind::real); }
  // An int (converted) or a double.
  double asNum() const;
  const std::string& asString() const {
    if (const auto* text = std::get_if<kInlineTextIndex>(&storage_)) return *text;
    return shared<std::string>(ValueKind::text);
  }
  const std::vector<std::uint8_t>& asBytes() const {
    return shared<std::vector<std::uint8_t>>(ValueKind::uint8List);
  }
  const std::vector<std::int32_t>& asInt32List() const {
    return shared<std::vector<std::int32_t>>(ValueKind::int32List);
  }
  const std::vector<std::int64_t>& asInt64List() const {
    return shared<std::vector<std::int64_t>>(ValueKind::int64List);
  }
  const std::vector<float>& asFloat32List() const {
    return shared<std::vector<float>>(ValueKind::float32List);
  }
  const std::vector<double>& asFloat64List() const {
    return shared<std::vector<double>>(ValueKind::float64List);
  }
  const ValueList& asList() const { return shared<ValueList>(ValueKind::list); }
  const ValueMap& asMap() const { return shared<ValueMap>(ValueKind::map); }

  // The same reads for values that may be null: null gives nullopt, another kind throws.
  std::optional<bool> asBoolOrNull() const;
  std::optional<std::int64_t> asIntOrNull() const;
  std::optional<double> asDoubleOrNull() const;
  std::optional<double> asNumOrNull() const;
  std::optional<std::string> asStringOrNull() const;

  // Map lookup by text key: the value, or null when the key is absent. Throws TypeError when this
  // is not a map.
  const Value& operator[](std::string_view key) const;
  // List element; throws TypeError when this is not a list and RangeError for a bad index.
  const Value& operator[](std::size_t index) const;

  // Deep equality. Kinds must match (1 and 1.0 differ); NaN equals NaN; map order does not matter.
  friend bool operator==(const Value& a, const Value& b);
  std::size_t hash() const;

  // Debug text in the module's language style: null, true, 1, 2.5, x, [1, x], {a: 1, b: [x]}.
  std::string toString() const;
  friend std::ostream& operator<<(std::ostream& out, const Value& value);
  friend void PrintTo(const Value& value, std::ostream* out);

 private:
  template <std::integral T>
  static std::int64_t checkedInteger(T value) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
      if (value > static_cast<T>(std::numeric_limits<std::int64_t>::max())) throwIntegerTooLarge();
    }
    return static_cast<std::int64_t>(value);
  }
  [[noreturn]] static void throwIntegerTooLarge();
  [[noreturn]] void throwKind(ValueKind expected) const;
  template <typename T>
  const T& held(ValueKind kind) const {
    if (const auto* value = std::get_if<T>(&storage_)) return *value;
    throwKind(kind);
  }
  template <typename T>
  const T& shared(ValueKind kind) const {
    if (const auto* pointer = std::get_if<std::shared_ptr<const T>>(&storage_)) return **pointer;
    throwKind(kind);
  }
  [[noreturn]] void throwKind(std::string_view expected) const;

  // Texts up to this many bytes fit std::string's own buffer, so they are kept by value.
  static constexpr std::size_t kInlineText = 15;
  // The order follows ValueKind; the inline text comes last and is a text too.
  static constexpr std::size_t kInlineTextIndex = 12;
  void setText(std::string_view text);
  void setText(std::string&& text);
  using Storage =
      std::variant<std::monostate, bool, std::int64_t, double, std::shared_ptr<const std::string>,
                   std::shared_ptr<const std::vector<std::uint8_t>>,
                   std::shared_ptr<const std::vector<std::int32_t>>,
                   std::shared_ptr<const std::vector<std::int64_t>>,
                   std::shared_ptr<const std::vector<float>>,
                   std::shared_ptr<const std::vector<double>>, std::shared_ptr<const ValueList>,
                   std::shared_ptr<const ValueMap>, std::string>;
  Storage storage_;
};

// A map of Values that keeps insertion order. Setting an existing key replaces its value in place.
class ValueMap {
 public:
  using Entry = std::pair<Value, Value>;
  using const_iterator = std::vector<Entry>::const_iterator;

  ValueMap() = default;
  ValueMap(std::initializer_list<Entry> entries);

  void set(Value key, Value value);
  const Value* find(const Value& key) const;
  const Value* find(std::string_view key) const;
  const Value* find(const char* key) const { return find(std::string_view(key)); }
  bool contains(const Value& key) const { return find(key) != nullptr; }
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  bool contains(const char* key) const { return find(key) != nullptr; }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void reserve(std::size_t count) { entries_.reserve(count); }
  const std::vector<Entry>& entries() const { return entries_; }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  // Same keys with equal values, in any order.
  friend bool operator==(const ValueMap& a, const ValueMap& b);

 private:
  // Small maps are searched in order; larger ones keep a hash index of entry positions.
  static constexpr std::size_t kIndexThreshold = 8;
  static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
  template <typename Key>
  std::size_t positionOf(const Key& key, std::size_t hash) const;
  void indexEntry(std::size_t position);

  std::vector<Entry> entries_;
  std::unordered_multimap<std::size_t, std::size_t> index_;
};

}  // namespace channels

template <>
struct std::hash<channels::Value> {
  std::size_t operator()(const channels::Value& value) const { return value.hash(); }
};
