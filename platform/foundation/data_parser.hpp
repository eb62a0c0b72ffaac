#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/json.hpp"

namespace foundation {

// Turns a reply body into an object. contentType() goes out as the "Accept" header.
class DataParser {
 public:
  virtual ~DataParser() = default;
  virtual std::string contentType() const = 0;
  // Throws runtime::FormatException when the body does not parse.
  virtual runtime::Json parse(std::string_view data) const = 0;
};

// JSON with no reading options: any JSON value at the top; an empty body reads as {}.
// Nesting is bounded (runtime::json::kMaxDepth).
class JSONDataParser final : public DataParser {
 public:
  std::string contentType() const override { return "application/json"; }
  runtime::Json parse(std::string_view data) const override;
};

}  // namespace foundation
