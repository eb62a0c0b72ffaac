#pragma once

#include "platform/channels/value.hpp"
#include "platform/runtime/json.hpp"

namespace channels {

// JSON to a channel value: objects become maps with text keys, integers stay integers.
Value valueFromJson(const runtime::Json& json);
// A channel value to JSON. Map keys must be texts; byte and typed lists become lists of numbers.
// Non-finite reals have no JSON form: runtime::ArgumentError. Throws TypeError for other keys.
runtime::Json valueToJson(const Value& value);

}  // namespace channels
