#pragma once

#include <functional>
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

// Whether to keep an element of a list being read, given the element and its position.
using ListElementFilter = std::function<bool(const Json& element, std::size_t index)>;

// decode for a text whose root object holds a long list under `listKey`: each element of that
// list goes through `keep` as soon as it is read, and is dropped from the result at once when
// `keep` says no, so that the whole list is never held. An exception from `keep` ends the decode.
Json decodeFilteringList(std::string_view text, const std::string& listKey,
                         const ListElementFilter& keep, int maxDepth = kMaxDepth);

// Reads JSON text as decode does, failing alike, but builds nothing: the type of its top-level
// value (object, array, string, ...). For a reply whose content is never read.
Json::value_t decodedType(std::string_view text, int maxDepth = kMaxDepth);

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
