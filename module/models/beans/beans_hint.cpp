/*
 * Reads and writes a hint's link and its text; only the text can be none, which stays distinct
 * from an empty text.
 */
#include "module/models/beans/beans_hint.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

BeansHint BeansHint::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "BeansHint");
  BeansHint hint;
  hint.url = rj::text(object, "url");
  hint.text = rj::optionalText(object, "text");
  return hint;
}

runtime::Json BeansHint::toJson() const {
  return rj::Writer().add("url", url).add("text", text).take();
}

}  // namespace app
