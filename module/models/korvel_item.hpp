/*
 * Holds one market item as a content record that can sit in a list of BasicContent pointers, such
 * as a history page.
 */
#pragma once

#include <optional>
#include <string>

#include "module/models/basic_content.hpp"

namespace app {

// A market item. Its link is under "url", not "uri".
class KorvelItem final : public BasicContent {
 public:
  std::string type;
  std::string url;
  std::optional<std::string> title;
  std::optional<std::string> cover_url;
  std::string price_str;

  static KorvelItem fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  std::string getType() const override { return type; }
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  // Compares the base part and then the fields; a field added above is covered here but must be
  // added to fromJson and toJson by hand.
  bool operator==(const KorvelItem&) const = default;
};

}  // namespace app
