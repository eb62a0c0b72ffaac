#pragma once

#include <string>

#include "module/models/user.hpp"

namespace app {

// A supporter of a co-funding: a user with a line under the name.
class FundingUser final : public User {
 public:
  std::string text;

  static FundingUser fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const FundingUser&) const = default;
};

}  // namespace app
