#include "NMBSelkaWidgetExtension/grant/nmb_lock_widget.hpp"

#include "platform/runtime/json_reads.hpp"

namespace selka {

NMBLockWidget NMBLockWidget::fromJson(const runtime::Json& value) {
  namespace json = runtime::json;
  json::asObject(value, "\"lock_widget\"");
  const auto& map = json::requiredObject(value, "default");
  NMBLockWidget out;
  for (const auto& [key, text] : map.items()) {
    // A null entry is not a text: unlike an optional field, it fails.
    out.default_[key] = json::asText(text, "\"default\"." + key);
  }
  return out;
}

runtime::Json NMBLockWidget::toJson() const {
  runtime::Json map = runtime::Json::object();
  for (const auto& [key, text] : default_) map[key] = text;
  runtime::Json out = runtime::Json::object();
  out["default"] = std::move(map);
  return out;
}

}  // namespace selka
