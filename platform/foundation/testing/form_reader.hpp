#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation::testing {

// Reads what clients send, so servers in tests and in the demo can check it independently.
using FormPairs = std::vector<std::pair<std::string, std::string>>;

// "a=1&b=x%20y" as decoded pairs in their order ("" gives none). None when a pair has no "="
// or an escape is malformed. A "+" is a space only when asked (form bodies).
std::optional<FormPairs> parseQuery(std::string_view query, bool plusAsSpace = false);

struct FormPart {
  std::string name;
  std::optional<std::string> fileName;
  std::optional<std::string> contentType;
  std::string data;
};

// The parts of a multipart/form-data body, given the request's Content-Type (which names the
// boundary). None when the content type is not multipart/form-data with a boundary or the body
// does not follow the format.
std::optional<std::vector<FormPart>> parseMultipartFormData(std::string_view contentType,
                                                            std::string_view body);

}  // namespace foundation::testing
