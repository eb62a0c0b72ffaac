#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "module/models/basic_content.hpp"

namespace app {

// A group. The group tools read it, keep it and pass it on as JSON text in links.
class NMBGroup final : public BasicContent {
 public:
  // A missing role reads as this, not 0.
  static constexpr std::int64_t kDefaultMemberRole = 1000;

  std::string owner_id;
  std::string name;
  std::optional<std::string> avatar;
  std::optional<std::string> desc_abstract;
  std::optional<std::string> uri;
  std::int64_t member_count = 0;
  std::string member_name;
  std::string background_mask_color;
  // The current user's role; the group tools copy it over from a newer record.
  std::int64_t member_role = kDefaultMemberRole;
  std::string join_type;

  static NMBGroup fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  std::string getType() const override { return "group"; }
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const NMBGroup&) const = default;
};

}  // namespace app
