/*
 * Reads typed values out of decoded JSON, throwing a TypeError that says what was expected and
 * what was found. Keyed reads go through field, which treats null as absent; an optional read
 * passes what it finds to the conversion for its kind, and a required read calls the optional one
 * and throws when nothing comes back. Lists and objects are returned as references or pointers
 * into the caller's value, which must outlive them.
 */
#include "platform/runtime/json_reads.hpp"

#include <initializer_list>
#include <limits>
#include <string>

#include "platform/runtime/errors.hpp"

namespace runtime::json {
namespace {

// Messages are built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on chains of
// operator+ that start with a literal.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const auto part : parts) text.append(part);
  return text;
}

// A text under the key count gives: "count" must be an integer, not a text. Being noreturn, it
// lets conversions end without a return value.
[[noreturn]] void wrongKind(std::string_view what, std::string_view expected, const Json& value) {
  throw TypeError(joined({what, " must be ", expected, ", not ", kindName(value)}));
}

std::string quoted(std::string_view key) { return joined({"\"", key, "\""}); }

[[noreturn]] void missing(std::string_view key) {
  throw TypeError(joined({"Missing required field \"", key, "\""}));
}

}  // namespace

std::int64_t asInt(const Json& value, std::string_view what) {
  if (value.is_number_integer()) {
    // is_number_integer holds for signed and unsigned storage alike, so the unsigned case is split
    // off for its upper bound: 9223372036854775807 passes, 9223372036854775808 throws.
    if (value.is_number_unsigned()) {
      const auto number = value.get_ref<const Json::number_unsigned_t&>();
      if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw TypeError(joined({what, " must be an integer no greater than ",
                                std::to_string(std::numeric_limits<std::int64_t>::max())}));
      }
      return static_cast<std::int64_t>(number);
    }
    return value.get_ref<const Json::number_integer_t&>();
  }
  // Integer literals too large even for 64 unsigned bits also end here, because the parser stores
  // them as reals.
  wrongKind(what, "an integer", value);
}

double asReal(const Json& value, std::string_view what) {
  switch (value.type()) {
    case Json::value_t::number_float:
      return value.get_ref<const Json::number_float_t&>();
    case Json::value_t::number_integer:
      // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
      return static_cast<double>(value.get_ref<const Json::number_integer_t&>());
    case Json::value_t::number_unsigned:
      return static_cast<double>(value.get_ref<const Json::number_unsigned_t&>());
    default:
      wrongKind(what, "a number", value);
  }
}

bool asBool(const Json& value, std::string_view what) {
  if (!value.is_boolean()) wrongKind(what, "true or false", value);
  return value.get_ref<const Json::boolean_t&>();
}

const std::string& asText(const Json& value, std::string_view what) {
  if (!value.is_string()) wrongKind(what, "a text", value);
  // Refers to the string inside value, so it must not be used after value is changed or destroyed.
  return value.get_ref<const Json::string_t&>();
}

const Json& asList(const Json& value, std::string_view what) {
  if (!value.is_array()) wrongKind(what, "a list", value);
  return value;
}

const Json& asObject(const Json& value, std::string_view what) {
  if (!value.is_object()) wrongKind(what, "an object", value);
  return value;
}

const Json* field(const Json& object, std::string_view key) {
  if (!object.is_object()) {
    throw TypeError(
        joined({"Reading field ", quoted(key), ": expected an object, not ", kindName(object)}));
  }
  const auto& entries = object.get_ref<const Json::object_t&>();
  for (const auto& entry : entries) {
    // The search stops at the first match, and a null there counts as absent.
    if (entry.first == key) return entry.second.is_null() ? nullptr : &entry.second;
  }
  return nullptr;
}

// Here and in the other optional reads only an absent or null key gives an empty result; a value
// of the wrong kind still throws.
std::optional<std::int64_t> optionalInt(const Json& object, std::string_view key) {
  const Json* value = field(object, key);
  if (value == nullptr) return std::nullopt;
  return asInt(*value, quoted(key));
}

std::optional<double> optionalReal(const Json& object, std::string_view key) {
  const Json* value = field(object, key);
  if (value == nullptr) return std::nullopt;
  return asReal(*value, quoted(key));
}

std::optional<bool> optionalBool(const Json& object, std::string_view key) {
  const Json* value = field(object, key);
  if (value == nullptr) return std::nullopt;
  return asBool(*value, quoted(key));
}

std::optional<std::string> optionalText(const Json& object, std::string_view key) {
  const Json* value = field(object, key);
  if (value == nullptr) return std::nullopt;
  // The text is copied into the result, which therefore does not depend on the object.
  return asText(*value, quoted(key));
}

const Json* optionalList(const Json& object, std::string_view key) {
  const Json* value = field(object, key);
  if (value == nullptr) return nullptr;
  // The quoted key is a temporary used only for the error message; the address returned is that of
  // the list inside the object.
  return &asList(*value, quoted(key));
}

const Json* optionalObject(const Json& object, std::string_view key) {
  const Json* value = field(object, key);
  if (value == nullptr) return nullptr;
  return &asObject(*value, quoted(key));
}

std::int64_t requiredInt(const Json& object, std::string_view key) {
  const auto value = optionalInt(object, key);
  // missing does not return, so the value is read only when present.
  if (!value) missing(key);
  return *value;
}

double requiredReal(const Json& object, std::string_view key) {
  const auto value = optionalReal(object, key);
  if (!value) missing(key);
  return *value;
}

bool requiredBool(const Json& object, std::string_view key) {
  const auto value = optionalBool(object, key);
  // Tests whether a value is present, not what it is: a stored false passes and is returned.
  if (!value) missing(key);
  return *value;
}

std::string requiredText(const Json& object, std::string_view key) {
  auto value = optionalText(object, key);
  if (!value) missing(key);
  // The text sits inside the optional, so it is moved out explicitly to avoid a copy.
  return std::move(*value);
}

const Json& requiredList(const Json& object, std::string_view key) {
  const Json* value = optionalList(object, key);
  if (value == nullptr) missing(key);
  return *value;
}

const Json& requiredObject(const Json& object, std::string_view key) {
  const Json* value = optionalObject(object, key);
  if (value == nullptr) missing(key);
  return *value;
}

}  // namespace runtime::json
