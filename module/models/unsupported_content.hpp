#pragma once

#include <optional>
#include <string>

#include "module/models/basic_content.hpp"

namespace app {

// Any history item of a kind the module does not know; its type is kept for deleting it.
class UnsupportedContent final : public BasicContent {
 public:
  std::string type;
  std::optional<std::string> uri;
  std::optional<std::string> title;
  std::optional<std::string> cover_url;

  static UnsupportedContent fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  std::string getType() const override { return type; }
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const UnsupportedContent&) const = default;
};

}  // namespace app
