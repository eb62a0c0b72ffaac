/*
 * Implements a tagged value that holds scalars and short text in place and keeps longer text,
 * typed lists, lists and maps in separately stored nodes. The tag decides how the payload is read
 * and destroyed, so tag and payload have to be set together. Nodes are either allocated alone or
 * belong to a builder's block, and release() treats the two differently. ValueMap keeps its
 * entries in insertion order in a vector, searches them one by one while small, and adds a hash
 * index of positions once it grows. That index works only while equality and hashing agree, so a
 * change to one needs the same change in the other.
 */
#include "platform/channels/value.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <type_traits>

#include "platform/channels/value_builder.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/number_text.hpp"

namespace channels {

namespace {

// Shifting the seed into the mix makes the result depend on order, so the lists [1, 2] and [2, 1]
// normally hash differently.
std::size_t combine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Mixing in the kind separates values that look alike, such as 1 and 1.0. The + 1 keeps a kind
// numbered 0 from getting a seed of 0.
std::size_t kindSeed(ValueKind kind) {
  return 0x51ed270b27e4a3c1ULL * (static_cast<std::size_t>(kind) + 1);
}

// Equal reals hash alike: 0.0 and -0.0 are equal, and every NaN equals every NaN.
std::size_t hashReal(double value) {
  // NaN has many bit patterns, and hashing them directly could give different results for values
  // that sameReal treats as equal.
  if (std::isnan(value)) return 0x7ff8;
  if (value == 0) return 0;
  return std::hash<double>{}(value);
}

bool sameReal(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Vector comparison would use plain ==, under which a list containing NaN is not even equal to
// itself. Floats widen to double exactly, so one comparison serves both element types.
template <typename T>
bool sameReals(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!sameReal(a[i], b[i])) return false;
  }
  return true;
}

// Must give the same result as Value::hash() for a text value: the map index is filled with
// key.hash() but searched with this when the caller passes a string_view.
std::size_t hashText(std::string_view text) {
  return combine(kindSeed(ValueKind::text), std::hash<std::string_view>{}(text));
}

// std::to_string promotes a byte to int, so {1, 255} becomes "[1, 255]" and not two raw
// characters.
template <typename T>
void appendNumbers(std::string& out, const std::vector<T>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    if constexpr (std::is_floating_point_v<T>) {
      out += runtime::doubleToString(static_cast<double>(values[i]));
    } else {
      out += std::to_string(values[i]);
    }
  }
  out += ']';
}

// Appends to one shared string while recursing through lists and maps, so nested values need no
// temporary strings. Text is not quoted, so the text "1" and the integer 1 print the same; the
// output cannot be parsed back.
void appendText(std::string& out, const Value& value) {
  switch (value.kind()) {
    case ValueKind::null:
      out += "null";
      return;
    case ValueKind::boolean:
      out += value.asBool() ? "true" : "false";
      return;
    case ValueKind::integer:
      out += std::to_string(value.asInt());
      return;
    case ValueKind::real:
      out += runtime::doubleToString(value.asDouble());
      return;
    case ValueKind::text:
      out += value.asString();
      return;
    case ValueKind::uint8List:
      appendNumbers(out, value.asBytes());
      return;
    case ValueKind::int32List:
      appendNumbers(out, value.asInt32List());
      return;
    case ValueKind::int64List:
      appendNumbers(out, value.asInt64List());
      return;
    case ValueKind::float32List:
      appendNumbers(out, value.asFloat32List());
      return;
    case ValueKind::float64List:
      appendNumbers(out, value.asFloat64List());
      return;
    case ValueKind::list: {
      out += '[';
      bool first = true;
      for (const Value& element : value.asList()) {
        if (!first) out += ", ";
        first = false;
        appendText(out, element);
      }
      out += ']';
      return;
    }
    case ValueKind::map: {
      out += '{';
      bool first = true;
      for (const auto& [key, element] : value.asMap()) {
        if (!first) out += ", ";
        first = false;
        appendText(out, key);
        out += ": ";
        appendText(out, element);
      }
      out += '}';
      return;
    }
  }
}

// operator[] returns a reference, so a missing key needs a null that outlives the call. The static
// is built on first use and shared by all lookups.
const Value& nullValue() {
  static const Value null;
  return null;
}

}  // namespace

namespace detail {

// The block is passed as its NodeHeader base and cast back down, so the argument must really be a
// Block.
void* takeFromBlock(NodeHeader* block, std::size_t bytes) {
  return ValueBuilder::take(static_cast<Block*>(block), bytes);
}

// Gives the block fresh memory for at least `bytes` bytes. An ordinary chunk takes kChunkBytes
// including its header, and a larger request gets a chunk of its own size. Whatever was left in
// the previous chunk is given up, because next and end now describe the new one; the old chunk
// stays reachable through the list.
void ValueBuilder::addChunk(Block* block, std::size_t bytes) {
  const std::size_t room = std::max(bytes, kChunkBytes - sizeof(Block::Chunk));
  auto* chunk = static_cast<Block::Chunk*>(::operator new(sizeof(Block::Chunk) + room));
  chunk->next = block->chunks;
  block->chunks = chunk;
  // chunk + 1 is the first byte after the header, where the usable room begins.
  block->next = reinterpret_cast<std::byte*>(chunk + 1);
  block->end = block->next + room;
}

// Stops the build if either type comes to need a stricter alignment than kAlign.
static_assert(alignof(Value) <= ValueBuilder::kAlign && alignof(ValueMap) <= ValueBuilder::kAlign);

}  // namespace detail

// These names appear in type errors, for example "expected String but got int", and the tests
// compare that text exactly.
std::string_view kindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::null:
      return "Null";
    case ValueKind::boolean:
      return "bool";
    case ValueKind::integer:
      return "int";
    case ValueKind::real:
      return "double";
    case ValueKind::text:
      return "String";
    case ValueKind::uint8List:
      return "Uint8List";
    case ValueKind::int32List:
      return "Int32List";
    case ValueKind::int64List:
      return "Int64List";
    case ValueKind::float32List:
      return "Float32List";
    case ValueKind::float64List:
      return "Float64List";
    case ValueKind::list:
      return "List";
    case ValueKind::map:
      return "Map";
  }
  // Reached only by a number outside the enum. Having no default case lets the compiler warn when
  // a new kind is not handled above.
  return "unknown";
}

// A null pointer is the null value.
Value::Value(const char* text) : raw_(0) {
  if (text) setText(std::string_view(text));
}
Value::Value(std::string_view text) : raw_(0) { setText(text); }
Value::Value(std::string text) : raw_(0) { setText(std::move(text)); }

template <typename T>
void Value::setNode(std::uint8_t tag, T&& payload) {
  // The null owner marks a node allocated on its own, which release() later deletes. The tag must
  // match the payload type, since release() has nothing else to choose the destructor by.
  node_ = new detail::Node<std::decay_t<T>>(nullptr, std::forward<T>(payload));
  tag_ = tag;
}

void Value::setText(std::string_view text) {
  if (text.size() <= kInlineTextBytes) {
    makeShortText(&text_, text.data(), text.size(), text.size());
    tag_ = kInlineText;
  } else {
    // release() casts the tag straight to ValueKind, so kFirstNode has to equal the number of
    // ValueKind::text; otherwise the string would be destroyed as another type.
    setNode(kFirstNode, std::string(text));
  }
}

void Value::setText(std::string&& text) {
  if (text.size() <= kInlineTextBytes) {
    // The string is constructed in place because text_ holds no live string yet; assigning to it
    // would read uninitialized memory.
    new (&text_) std::string(std::move(text));
    tag_ = kInlineText;
  } else {
    setNode(kFirstNode, std::move(text));
  }
}

Value::Value(std::vector<std::uint8_t> bytes) : raw_(0) {
  setNode(static_cast<std::uint8_t>(ValueKind::uint8List), std::move(bytes));
}
Value::Value(std::vector<std::int32_t> values) : raw_(0) {
  setNode(static_cast<std::uint8_t>(ValueKind::int32List), std::move(values));
}
Value::Value(std::vector<std::int64_t> values) : raw_(0) {
  setNode(static_cast<std::uint8_t>(ValueKind::int64List), std::move(values));
}
Value::Value(std::vector<float> values) : raw_(0) {
  setNode(static_cast<std::uint8_t>(ValueKind::float32List), std::move(values));
}
Value::Value(std::vector<double> values) : raw_(0) {
  setNode(static_cast<std::uint8_t>(ValueKind::float64List), std::move(values));
}
Value::Value(ValueList values) : raw_(0) {
  setNode(static_cast<std::uint8_t>(ValueKind::list), std::move(values));
}
Value::Value(ValueMap entries) : raw_(0) {
  setNode(static_cast<std::uint8_t>(ValueKind::map), std::move(entries));
}

Value Value::list(std::initializer_list<Value> values) { return Value(ValueList(values)); }

// Pairs pass through ValueMap::set, so a repeated key keeps its first place and takes the later
// value.
Value Value::map(std::initializer_list<std::pair<Value, Value>> entries) {
  return Value(ValueMap(entries));
}

namespace {

// Calls `run` with the payload type a node tag stands for.
template <typename Run>
void withPayloadType(ValueKind kind, Run&& run) {
  // The type travels as an empty type_identity object, so `run` learns it without a payload being
  // built.
  switch (kind) {
    case ValueKind::text:
      return run(std::type_identity<std::string>());
    case ValueKind::uint8List:
      return run(std::type_identity<std::vector<std::uint8_t>>());
    case ValueKind::int32List:
      return run(std::type_identity<std::vector<std::int32_t>>());
    case ValueKind::int64List:
      return run(std::type_identity<std::vector<std::int64_t>>());
    case ValueKind::float32List:
      return run(std::type_identity<std::vector<float>>());
    case ValueKind::float64List:
      return run(std::type_identity<std::vector<double>>());
    case ValueKind::list:
      return run(std::type_identity<ValueList>());
    case ValueKind::map:
      return run(std::type_identity<ValueMap>());
    // Null, booleans, integers and reals have no node, so there is nothing to run for them.
    default:
      return;
  }
}

}  // namespace

namespace detail {

// Runs only the destructor and frees nothing, unlike the delete in release(): the memory under the
// node is not returned here.
void ValueBuilder::destroyPayload(ValueKind kind, NodeHeader* node) noexcept {
  withPayloadType(
      kind, [node]<typename T>(std::type_identity<T>) { static_cast<Node<T>*>(node)->~Node<T>(); });
}

}  // namespace detail

// Valid only while the tag denotes a node, since scalars and inline text leave node_ without
// meaning. A node with an owner is not deleted by itself; its whole block goes to destroyBlock.
void Value::release() noexcept {
  if (node_->owner) {
    detail::ValueBuilder::destroyBlock(node_->owner);
    return;
  }
  // The node must be cast to its exact type before delete, so that the payload's own destructor
  // runs and frees what it holds.
  withPayloadType(static_cast<ValueKind>(tag_), [this]<typename T>(std::type_identity<T>) {
    delete static_cast<detail::Node<T>*>(node_);
  });
}

void Value::throwIntegerTooLarge() {
  throw runtime::RangeError("integer does not fit a 64-bit signed int");
}

// The namespace is spelled out because the member kindName() hides the free function. The overload
// taking text exists for "num", which is not a ValueKind.
void Value::throwKind(ValueKind expected) const { throwKind(channels::kindName(expected)); }

void Value::throwKind(std::string_view expected) const {
  throw runtime::TypeError("expected " + std::string(expected) + " but got " +
                           std::string(kindName()));
}

double Value::asNum() const {
  // Integers beyond 2^53 in size may be rounded, as a double cannot hold each of them exactly.
  if (isInt()) return static_cast<double>(asInt());
  if (!isDouble()) throwKind("num");
  return asDouble();
}

// In this group only null gives an empty optional; any other wrong kind still throws from the
// strict read.
std::optional<bool> Value::asBoolOrNull() const {
  if (isNull()) return std::nullopt;
  return asBool();
}

std::optional<std::int64_t> Value::asIntOrNull() const {
  if (isNull()) return std::nullopt;
  return asInt();
}

std::optional<double> Value::asDoubleOrNull() const {
  if (isNull()) return std::nullopt;
  return asDouble();
}

std::optional<double> Value::asNumOrNull() const {
  if (isNull()) return std::nullopt;
  return asNum();
}

std::optional<std::string> Value::asStringOrNull() const {
  if (isNull()) return std::nullopt;
  // The text is copied into the result, so it stays usable after the Value is gone.
  return asString();
}

// Throws a TypeError when this is not a map. The reference points either into the map or to the
// shared null, so a stored null and a missing key look alike.
const Value& Value::operator[](std::string_view key) const {
  const Value* found = asMap().find(key);
  return found ? *found : nullValue();
}

const Value& Value::operator[](std::size_t index) const {
  const ValueList& values = asList();
  // The index is unsigned, so a negative number converted to it becomes huge and is caught here
  // too.
  if (index >= values.size()) {
    throw runtime::RangeError("index " + std::to_string(index) + " out of range for a list of " +
                              std::to_string(values.size()));
  }
  return values[index];
}

bool operator==(const Value& a, const Value& b) {
  // Different kinds are never equal, even for 1 and 1.0. It also means that the typed reads below
  // cannot throw for `b`.
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case ValueKind::null:
      return true;
    case ValueKind::boolean:
      return a.asBool() == b.asBool();
    case ValueKind::integer:
      return a.asInt() == b.asInt();
    case ValueKind::real:
      return sameReal(a.asDouble(), b.asDouble());
    case ValueKind::text:
      return a.asString() == b.asString();
    case ValueKind::uint8List:
      return a.asBytes() == b.asBytes();
    case ValueKind::int32List:
      return a.asInt32List() == b.asInt32List();
    case ValueKind::int64List:
      return a.asInt64List() == b.asInt64List();
    case ValueKind::float32List:
      return sameReals(a.asFloat32List(), b.asFloat32List());
    case ValueKind::float64List:
      return sameReals(a.asFloat64List(), b.asFloat64List());
    case ValueKind::list:
      return a.asList() == b.asList();
    case ValueKind::map:
      return a.asMap() == b.asMap();
  }
  return false;
}

// Values that compare equal must hash alike, or an indexed map would miss its own keys. A change
// to operator== therefore needs a matching change here.
std::size_t Value::hash() const {
  std::size_t h = kindSeed(kind());
  switch (kind()) {
    case ValueKind::null:
      return h;
    case ValueKind::boolean:
      return combine(h, asBool() ? 1 : 2);
    case ValueKind::integer:
      return combine(h, std::hash<std::int64_t>{}(asInt()));
    case ValueKind::real:
      return combine(h, hashReal(asDouble()));
    case ValueKind::text:
      // hashText already mixes in the seed of the text kind, so `h` is left out.
      return hashText(asString());
    case ValueKind::uint8List: {
      const auto& bytes = asBytes();
      return combine(h, std::hash<std::string_view>{}(std::string_view(
                            reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    case ValueKind::int32List:
      for (auto element : asInt32List()) h = combine(h, std::hash<std::int32_t>{}(element));
      return h;
    case ValueKind::int64List:
      for (auto element : asInt64List()) h = combine(h, std::hash<std::int64_t>{}(element));
      return h;
    case ValueKind::float32List:
      // Reals go through hashReal because sameReals lets 0.0 match -0.0 and NaN match NaN.
      for (auto element : asFloat32List()) h = combine(h, hashReal(element));
      return h;
    case ValueKind::float64List:
      for (auto element : asFloat64List()) h = combine(h, hashReal(element));
      return h;
    case ValueKind::list:
      for (const Value& element : asList()) h = combine(h, element.hash());
      return h;
    case ValueKind::map: {
      // Order-independent, as map equality is.
      std::size_t sum = 0;
      // Addition ignores order, so {a: 1, b: 2} and {b: 2, a: 1} get the same sum. Each key is
      // first mixed with its value, so swapping the values between keys normally changes the hash.
      for (const auto& [key, value] : asMap()) sum += combine(key.hash(), value.hash());
      return combine(h, sum);
    }
  }
  return h;
}

std::string Value::toString() const {
  std::string out;
  appendText(out, *this);
  return out;
}

std::ostream& operator<<(std::ostream& out, const Value& value) { return out << value.toString(); }

// GoogleTest finds this function by argument-dependent lookup and uses it to print a Value in a
// failed check.
void PrintTo(const Value& value, std::ostream* out) { *out << value.toString(); }

// The index stores positions rather than pointers, so a plain copy of it is valid for the copied
// entries.
ValueMap::ValueMap(const ValueMap& other)
    : entries_(other.entries_),
      index_(other.index_ ? std::make_unique<Index>(*other.index_) : nullptr) {}

ValueMap& ValueMap::operator=(const ValueMap& other) {
  // The copy is completed before this map is touched, so a failed allocation leaves the old
  // content in place.
  if (this != &other) *this = ValueMap(other);
  return *this;
}

ValueMap::ValueMap(std::initializer_list<Entry> entries) {
  entries_.reserve(entries.size());
  for (const Entry& entry : entries) set(entry.first, entry.second);
}

namespace {
bool keyMatches(const Value& key, const Value& wanted) { return key == wanted; }
bool keyMatches(const Value& key, std::string_view wanted) {
  // The kind is tested first because asString() throws for a key that is not text.
  return key.isString() && key.asString() == wanted;
}
}  // namespace

template <typename Key>
std::size_t ValueMap::positionOf(const Key& key, std::size_t hash) const {
  // Without an index, `hash` is ignored and callers pass 0. With one, it must be the hash under
  // which the key was indexed.
  if (!index_) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (keyMatches(entries_[i].first, key)) return i;
    }
    return kAbsent;
  }
  auto [first, last] = index_->equal_range(hash);
  for (auto it = first; it != last; ++it) {
    // Different keys can share a hash, so each candidate is still compared in full.
    if (keyMatches(entries_[it->second].first, key)) return it->second;
  }
  return kAbsent;
}

const Value* ValueMap::find(const Value& key) const {
  // Hashing a large key is costly, so it is skipped while the map is small enough to scan. The
  // returned pointer lasts only until an insertion makes the vector reallocate.
  const std::size_t position = positionOf(key, !index_ ? 0 : key.hash());
  return position == kAbsent ? nullptr : &entries_[position].second;
}

const Value* ValueMap::find(std::string_view key) const {
  const std::size_t position = positionOf(key, !index_ ? 0 : hashText(key));
  return position == kAbsent ? nullptr : &entries_[position].second;
}

// The entry must already be stored and index_ must exist. It does not check for repeats; callers
// do that first.
void ValueMap::indexEntry(std::size_t position) {
  index_->emplace(entries_[position].first.hash(), position);
}

void ValueMap::set(Value key, Value value) {
  const std::size_t position = positionOf(key, !index_ ? 0 : key.hash());
  if (position != kAbsent) {
    // The old key and position stay, so the index needs no update.
    entries_[position].second = std::move(value);
    return;
  }
  entries_.emplace_back(std::move(key), std::move(value));
  if (index_) {
    indexEntry(entries_.size() - 1);
  } else if (entries_.size() > kIndexThreshold) {
    // Built when the size first passes kIndexThreshold, and it must cover the earlier entries as
    // well as the new one. From then on each new key is added singly.
    index_ = std::make_unique<Index>();
    index_->reserve(entries_.size() * 2);
    for (std::size_t i = 0; i < entries_.size(); ++i) indexEntry(i);
  }
}

// Finishes an entry that was appended straight to entries_, which must not be empty. `seen`
// collects the marks of earlier text keys, so the caller has to pass the same variable for every
// entry of one map, starting from 0.
void ValueMap::settleLast(std::uint64_t& seen) {
  const std::size_t last = entries_.size() - 1;
  const Value& key = entries_[last].first;
  std::size_t position = kAbsent;
  if (index_) {
    // The last entry is not indexed yet, so this search cannot find the entry itself.
    position = positionOf(key, key.hash());
  } else {
    // A text key whose mark is new cannot repeat an earlier key: most keys skip the search.
    bool search = true;
    if (key.isString()) {
      const std::uint64_t mark = detail::ValueBuilder::keyMark(key.asString());
      // Equal texts have equal marks, so a new mark proves the key is new, while a shared one only
      // means that a search is needed. Keys of other kinds are always searched for.
      search = (seen & mark) != 0;
      seen |= mark;
    }
    if (search) {
      // Stops before `last`, which would otherwise match itself.
      for (std::size_t i = 0; i < last; ++i) {
        if (keyMatches(entries_[i].first, key)) {
          position = i;
          break;
        }
      }
    }
  }
  if (position != kAbsent) {
    // A repeated key keeps its first place and takes the later value.
    entries_[position].second = std::move(entries_[last].second);
    // `key` refers into the removed entry and must not be used after this.
    entries_.pop_back();
    return;
  }
  if (index_) {
    indexEntry(last);
  } else if (entries_.size() > kIndexThreshold) {
    index_ = std::make_unique<Index>();
    index_->reserve(entries_.size() * 2);
    for (std::size_t i = 0; i < entries_.size(); ++i) indexEntry(i);
  }
}

// Keys within a map are unique, so with equal sizes it is enough to find each entry of `a` in `b`;
// the order of entries plays no part.
bool operator==(const ValueMap& a, const ValueMap& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [key, value] : a) {
    const Value* other = b.find(key);
    if (!other || !(*other == value)) return false;
  }
  return true;
}

}  // namespace channels
