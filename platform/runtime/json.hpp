#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace runtime {

// The runtime's JSON value: objects keep the order of their keys; integers and reals stay apart
// by how they were written (3 is an integer, 3.0 and 3e0 are reals).
using Json = nlohmann::ordered_json;

namespace json {

// Deepest nesting of lists and objects that decode accepts (a bare value has depth 0, "[]" 1).
inline constexpr int kMaxDepth = 512;

// Decodes JSON text (UTF-8). Bad text, trailing content and nesting deeper than maxDepth fail
// with a FormatException naming what is wrong and where; nothing is returned partially.
// A key given twice keeps its first position and its last value.
Json decode(std::string_view text, int maxDepth = kMaxDepth);

// Encodes a value as the runtime language's JSON encoder would: no spaces (or, with indent > 0,
// one entry per line indented by that many spaces), reals as doubleToString writes them
// ("8.0", "1e+21"), texts with only '"', '\' and control characters escaped.
// Throws ArgumentError for values JSON cannot hold (NaN, infinities, binary, invalid UTF-8)
// and for nesting deeper than kMaxDepth.
std::string encode(const Json& value, int indent = -1);

// The kind of a value for error messages: "null", "a boolean", "an integer", "a real number",
// "a text", "a list", "an object".
std::string_view kindName(const Json& value);

}  // namespace json
}  // namespace runtime
