#pragma once

#include <cstdint>
#include <optional>

#include "module/models/beans/beans_shop.hpp"
#include "module/models/user.hpp"

namespace app {

// A gift recipient's profile: the user keys, then the beans keys.
class BeansUser final : public User {
 public:
  std::int64_t avatar_side_icon_type = 0;  // carried, not shown
  // Years of membership, for the anniversary headline.
  std::int64_t reg_year = 0;
  // Its "uri" opens the gift shop with this user as recipient.
  std::optional<PreEnterBeansShop> gadget_beanshop;

  static BeansUser fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const BeansUser&) const = default;
};

}  // namespace app
