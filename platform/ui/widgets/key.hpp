/*
 * Defines key identity through equals() and a matching hash(), so keys can be compared directly or
 * used in hash containers through shared pointers. Value keys compare type and content, while
 * unique and object keys compare addresses.
 */
#pragma once
// Keys tell the framework which element a widget corresponds to across rebuilds.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace ui {

class Key {
 public:
  virtual ~Key() = default;
  virtual bool equals(const Key& other) const = 0;
  virtual std::size_t hash() const = 0;
  virtual std::string toString() const = 0;
};

using KeyPtr = std::shared_ptr<const Key>;

// Both absent, or equal.
inline bool keysEqual(const KeyPtr& a, const KeyPtr& b) {
  // Covers the same object and two nulls; past the next line both pointers are set.
  if (a == b) return true;
  if (!a || !b) return false;
  return a->equals(*b);
}

// Absent keys hash to 0, which agrees with KeyPtrEqual treating two nulls as equal.
struct KeyPtrHash {
  std::size_t operator()(const KeyPtr& k) const { return k ? k->hash() : 0; }
};
struct KeyPtrEqual {
  bool operator()(const KeyPtr& a, const KeyPtr& b) const { return keysEqual(a, b); }
};

std::string keyValueText(const std::string& v);
std::string keyValueText(long long v);
std::string keyValueText(double v);
// Fallback for types without a text form of their own; it affects descriptions only, not equality.
template <class T>
std::string keyValueText(const T&) {
  return "?";
}

// Equal when the values are equal (and of the same type).
template <class T>
class ValueKey final : public Key {
 public:
  explicit ValueKey(T value) : value(std::move(value)) {}
  const T value;
  bool equals(const Key& other) const override {
    // The cast fails for another T, so a ValueKey<int> of 1 differs from a ValueKey<long long> of
    // 1.
    auto* o = dynamic_cast<const ValueKey<T>*>(&other);
    return o && o->value == value;
  }
  std::size_t hash() const override { return std::hash<T>{}(value) ^ typeid(T).hash_code(); }
  std::string toString() const override {
    // The casts pick the right overload: a plain int would match the template exactly and print
    // "?".
    if constexpr (std::is_integral_v<T>) {
      return "[<" + keyValueText(static_cast<long long>(value)) + ">]";
    } else if constexpr (std::is_floating_point_v<T>) {
      return "[<" + keyValueText(static_cast<double>(value)) + ">]";
    } else {
      return "[<" + keyValueText(value) + ">]";
    }
  }
};

template <class T>
KeyPtr valueKey(T value) {
  return std::make_shared<ValueKey<T>>(std::move(value));
}
// Without this overload a literal would give a key of type const char*, comparing addresses
// instead of text.
inline KeyPtr valueKey(const char* value) { return std::make_shared<ValueKey<std::string>>(value); }

// Equal only to itself.
class UniqueKey final : public Key {
 public:
  bool equals(const Key& other) const override { return this == &other; }
  std::size_t hash() const override { return std::hash<const void*>{}(this); }
  std::string toString() const override;
};

inline KeyPtr uniqueKey() { return std::make_shared<UniqueKey>(); }

// Equal when it refers to the same object.
class ObjectKey final : public Key {
 public:
  // Stores the address only and does not keep the object alive.
  explicit ObjectKey(const void* object) : object(object) {}
  const void* const object;
  bool equals(const Key& other) const override {
    auto* o = dynamic_cast<const ObjectKey*>(&other);
    return o && o->object == object;
  }
  std::size_t hash() const override { return std::hash<const void*>{}(object); }
  std::string toString() const override;
};

inline KeyPtr objectKey(const void* object) { return std::make_shared<ObjectKey>(object); }

}  // namespace ui
