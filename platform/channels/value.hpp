#pragma once

#include <atomic>
#include <bit>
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
#include <vector>

namespace channels {

class Value;
class ValueMap;

namespace detail {

struct NodeHeader;
class ValueBuilder;
// Hands out `bytes` from a decoded message's block (defined with the decoder's helpers).
void* takeFromBlock(NodeHeader* block, std::size_t bytes);

// Storage of lists and maps: the heap, or the one block a decoded message's lists and maps share.
// A copy of a list always goes to the heap, so only the decoder puts anything in a block.
template <typename T>
class ValueAllocator {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::false_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  using is_always_equal = std::false_type;

  ValueAllocator() noexcept = default;
  explicit ValueAllocator(NodeHeader* block) noexcept : block_(block) {}
  template <typename U>
  ValueAllocator(const ValueAllocator<U>& other) noexcept : block_(other.block_) {}

  T* allocate(std::size_t n) {
    if (block_) return static_cast<T*>(takeFromBlock(block_, n * sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  // Block storage goes with its block.
  void deallocate(T* p, std::size_t n) noexcept {
    if (!block_) std::allocator<T>().deallocate(p, n);
  }
  ValueAllocator select_on_container_copy_construction() const noexcept { return {}; }
  friend bool operator==(const ValueAllocator& a, const ValueAllocator& b) noexcept {
    return a.block_ == b.block_;
  }

 private:
  template <typename U>
  friend class ValueAllocator;
  NodeHeader* block_ = nullptr;
};

// What every shared payload starts with. A payload of its own counts its references here; one in
// a decoded message's block counts them on the block (`owner`), so that one count keeps all the
// message's lists and maps alive together.
struct NodeHeader {
  std::atomic<std::uint32_t> refs{1};
  NodeHeader* owner = nullptr;
  NodeHeader* counter() noexcept { return owner ? owner : this; }
};

template <typename T>
struct Node : NodeHeader {
  template <typename... Args>
  explicit Node(NodeHeader* block, Args&&... args) : value(std::forward<Args>(args)...) {
    owner = block;
  }
  T value;
};

}  // namespace detail

using ValueList = std::vector<Value, detail::ValueAllocator<Value>>;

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
//
// The lists and maps of a decoded message live in one block that holds one count for all of
// them: the values inside it point at their children without counting, and any copy taken out
// of it counts on the block, so a part of a message outlives the rest safely.
class Value {
 public:
  Value() noexcept : raw_(0) {}
  Value(std::nullptr_t) noexcept : raw_(0) {}
  Value(bool value) noexcept : raw_(value ? 1 : 0), tag_(kBool) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
           !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
      Value(T value)
      : raw_(static_cast<std::uint64_t>(checkedInteger(value))), tag_(kInteger) {}
  Value(double value) noexcept : raw_(std::bit_cast<std::uint64_t>(value)), tag_(kReal) {}
  Value(float value) noexcept : Value(static_cast<double>(value)) {}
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

  Value(const Value& other) : tag_(other.tag_) {
    if (tag_ == kInlineText) {
      new (&text_) std::string(other.text_);
    } else if (tag_ >= kFirstNode) {
      node_ = other.node_;
      node_->counter()->refs.fetch_add(1, std::memory_order_relaxed);
    } else {
      raw_ = other.raw_;
    }
  }
  Value(Value&& other) noexcept : tag_(other.tag_), borrowed_(other.borrowed_) { take(other); }
  Value& operator=(const Value& other) {
    if (this != &other) *this = Value(other);
    return *this;
  }
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      reset();
      tag_ = other.tag_;
      borrowed_ = other.borrowed_;
      take(other);
    }
    return *this;
  }
  ~Value() { reset(); }

  static Value list(std::initializer_list<Value> values);
  static Value map(std::initializer_list<std::pair<Value, Value>> entries);
  static Value bytes(std::vector<std::uint8_t> bytes) { return Value(std::move(bytes)); }
  static Value int32List(std::vector<std::int32_t> values) { return Value(std::move(values)); }
  static Value int64List(std::vector<std::int64_t> values) { return Value(std::move(values)); }
  static Value float32List(std::vector<float> values) { return Value(std::move(values)); }
  static Value float64List(std::vector<double> values) { return Value(std::move(values)); }

  ValueKind kind() const {
    return tag_ == kInlineText ? ValueKind::text : static_cast<ValueKind>(tag_);
  }
  std::string_view kindName() const { return channels::kindName(kind()); }

  bool isNull() const { return tag_ == kNull; }
  bool isBool() const { return tag_ == kBool; }
  bool isInt() const { return tag_ == kInteger; }
  bool isDouble() const { return tag_ == kReal; }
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
  bool asBool() const {
    if (tag_ != kBool) throwKind(ValueKind::boolean);
    return raw_ != 0;
  }
  std::int64_t asInt() const {
    if (tag_ != kInteger) throwKind(ValueKind::integer);
    return static_cast<std::int64_t>(raw_);
  }
  double asDouble() const {
    if (tag_ != kReal) throwKind(ValueKind::real);
    return std::bit_cast<double>(raw_);
  }
  // An int (converted) or a double.
  double asNum() const;
  const std::string& asString() const {
    if (tag_ == kInlineText) return text_;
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
  friend class detail::ValueBuilder;

  // The order follows ValueKind; the inline text comes last and is a text too.
  enum Tag : std::uint8_t {
    kNull = 0,
    kBool = 1,
    kInteger = 2,
    kReal = 3,
    kFirstNode = 4,  // text, the byte and typed lists, list and map: shared payloads
    kLastNode = 11,
    kInlineText = 12,
  };
  static_assert(static_cast<int>(ValueKind::text) == kFirstNode);
  static_assert(static_cast<int>(ValueKind::map) == kLastNode);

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
  const T& shared(ValueKind kind) const {
    if (tag_ != static_cast<std::uint8_t>(kind)) throwKind(kind);
    return static_cast<const detail::Node<T>*>(node_)->value;
  }
  [[noreturn]] void throwKind(std::string_view expected) const;

  // Texts up to this many bytes fit std::string's own buffer, so they are kept by value.
  static constexpr std::size_t kInlineTextBytes = 15;
  void setText(std::string_view text);
  void setText(std::string&& text);
  // Makes a text of at most kInlineTextBytes bytes at `where`. When that many bytes can be read
  // from `data`, with no call: the string is made of a fixed number of bytes, which copies
  // inline, then cut to size.
  [[gnu::flatten]] static void makeShortText(std::string* where, const char* data, std::size_t n,
                                             std::size_t readable) {
    if (readable >= kInlineTextBytes) {
      new (where) std::string(data, kInlineTextBytes);
      where->resize(n);
    } else {
      new (where) std::string(data, n);
    }
  }
  template <typename T>
  void setNode(std::uint8_t tag, T&& payload);

  // Moves the other value's payload here (tag_ and borrowed_ are already set) and leaves it null.
  void take(Value& other) noexcept {
    if (tag_ == kInlineText) {
      new (&text_) std::string(std::move(other.text_));
      other.text_.~basic_string();
    } else {
      raw_ = other.raw_;
    }
    other.raw_ = 0;
    other.tag_ = kNull;
    other.borrowed_ = false;
  }
  void reset() noexcept {
    if (tag_ == kInlineText) {
      text_.~basic_string();
    } else if (tag_ >= kFirstNode && !borrowed_) {
      if (node_->counter()->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) release();
    }
    tag_ = kNull;
    borrowed_ = false;
    raw_ = 0;
  }
  // The last reference has gone: the payload, or the whole block it lives in.
  void release() noexcept;

  union {
    std::uint64_t raw_;  // bool, int, double
    detail::NodeHeader* node_;
    std::string text_;
  };
  std::uint8_t tag_ = kNull;
  // Set only on values inside a decoded block, which neither count their payload nor destroy
  // it: the block destroys what holds memory of its own when it goes.
  bool borrowed_ = false;
};

// A map of Values that keeps insertion order. Setting an existing key replaces its value in place.
class ValueMap {
 public:
  using Entry = std::pair<Value, Value>;
  using Entries = std::vector<Entry, detail::ValueAllocator<Entry>>;
  using const_iterator = Entries::const_iterator;

  ValueMap() = default;
  ValueMap(std::initializer_list<Entry> entries);
  ValueMap(const ValueMap& other);
  ValueMap(ValueMap&& other) noexcept = default;
  ValueMap& operator=(const ValueMap& other);
  ValueMap& operator=(ValueMap&& other) noexcept = default;
  ~ValueMap() = default;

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
  const Entries& entries() const { return entries_; }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  // Same keys with equal values, in any order.
  friend bool operator==(const ValueMap& a, const ValueMap& b);

 private:
  friend class detail::ValueBuilder;
  template <typename>
  friend struct detail::Node;
  explicit ValueMap(detail::ValueAllocator<Entry> allocator) : entries_(allocator) {}

  // Small maps are searched in order; larger ones keep a hash index of entry positions.
  static constexpr std::size_t kIndexThreshold = 8;
  static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
  template <typename Key>
  std::size_t positionOf(const Key& key, std::size_t hash) const;
  void indexEntry(std::size_t position);
  // The last entry was just appended: if its key was already there, that entry takes its value
  // and the last one goes. `seen` filters keys cheaply for small maps; see ValueBuilder.
  void settleLast(std::uint64_t& seen);

  Entries entries_;
  // Entry positions by key hash, made once the map outgrows kIndexThreshold.
  using Index = std::unordered_multimap<std::size_t, std::size_t>;
  std::unique_ptr<Index> index_;
};

}  // namespace channels

template <>
struct std::hash<channels::Value> {
  std::size_t operator()(const channels::Value& value) const { return value.hash(); }
};
