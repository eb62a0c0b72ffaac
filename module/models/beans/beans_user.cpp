/*
 * Converts a gift recipient's profile between JSON and BeansUser. The inherited readUser and
 * writeUser work on the same object, so the code here adds just the beans keys.
 */
#include "module/models/beans/beans_user.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

BeansUser BeansUser::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "BeansUser");
  BeansUser user;
  user.readUser(object);
  user.avatar_side_icon_type = rj::integer(object, "avatar_side_icon_type");
  user.reg_year = rj::integer(object, "reg_year");
  user.gadget_beanshop = rj::optionalRecord(object, "gadget_beanshop", PreEnterBeansShop::fromJson);
  return user;
}

// The Writer is a named variable because writeUser has to fill it before the beans keys are
// chained on.
runtime::Json BeansUser::toJson() const {
  rj::Writer writer;
  writeUser(writer);
  writer.add("avatar_side_icon_type", avatar_side_icon_type)
      .add("reg_year", reg_year)
      .add("gadget_beanshop", rj::recordOrNull(gadget_beanshop));
  return writer.take();
}

}  // namespace app
