#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/json.hpp"

// Checked reads of JSON values. Each read accepts exactly one JSON kind and throws a TypeError
// naming the key (or the value's description) otherwise:
//   integer  an integer literal within int64 (never 3.0, never "3", never above INT64_MAX)
//   real     an integer or a real literal, as a double
//   bool     true or false only
//   text     a JSON text only
//   list     a JSON array;  object  a JSON object
// A key whose value is null reads exactly as a missing key: optional reads give nullopt,
// required reads throw.
namespace runtime::json {

// Conversions of a single value; `what` names it in the error ("items[3]", "the reply").
std::int64_t asInt(const Json& value, std::string_view what);
double asReal(const Json& value, std::string_view what);
bool asBool(const Json& value, std::string_view what);
const std::string& asText(const Json& value, std::string_view what);
const Json& asList(const Json& value, std::string_view what);
const Json& asObject(const Json& value, std::string_view what);

// The value under `key`, or nullptr when the key is missing or null.
// Throws TypeError when `object` is not a JSON object.
const Json* field(const Json& object, std::string_view key);

std::optional<std::int64_t> optionalInt(const Json& object, std::string_view key);
std::optional<double> optionalReal(const Json& object, std::string_view key);
std::optional<bool> optionalBool(const Json& object, std::string_view key);
std::optional<std::string> optionalText(const Json& object, std::string_view key);
// The array or object under `key`, or nullptr when absent.
const Json* optionalList(const Json& object, std::string_view key);
const Json* optionalObject(const Json& object, std::string_view key);

std::int64_t requiredInt(const Json& object, std::string_view key);
double requiredReal(const Json& object, std::string_view key);
bool requiredBool(const Json& object, std::string_view key);
std::string requiredText(const Json& object, std::string_view key);
const Json& requiredList(const Json& object, std::string_view key);
const Json& requiredObject(const Json& object, std::string_view key);

}  // namespace runtime::json
