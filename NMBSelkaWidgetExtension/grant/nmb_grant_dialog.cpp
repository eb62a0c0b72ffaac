/*
 * Converts a grant dialog between JSON and a struct, and is strict when reading: a missing text or
 * an unusable link throws, and only the dialog itself and its lock-widget part may be absent.
 * optionalFromJson takes a whole payload and hands the dialog it finds to fromJson.
 */
#include "NMBSelkaWidgetExtension/grant/nmb_grant_dialog.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/runtime/json_reads.hpp"

namespace selka {
namespace {

foundation::URL requiredGrantURL(const runtime::Json& object, std::string_view key) {
  const std::string text = runtime::json::requiredText(object, key);
  // An empty text skips the parser and fails with the same message as a text that URLWithString
  // refuses.
  auto url = text.empty() ? std::nullopt : foundation::URL::URLWithString(text);
  if (!url) {
    throw runtime::FormatException("\"" + std::string(key) + "\" is not a URL");
  }
  return *std::move(url);
}

}  // namespace

NMBGrantDialog NMBGrantDialog::fromJson(const runtime::Json& value) {
  namespace json = runtime::json;
  json::asObject(value, "\"grant_dialog\"");
  std::optional<NMBLockWidget> lockWidget;
  if (const auto* lock = json::field(value, "lock_widget")) {
    lockWidget = NMBLockWidget::fromJson(*lock);
  }
  return NMBGrantDialog{
      .title = json::requiredText(value, "title"),
      .subtitle = json::requiredText(value, "subtitle"),
      .action = json::requiredText(value, "action"),
      .icon = requiredGrantURL(value, "icon"),
      .uri = requiredGrantURL(value, "uri"),
      .lockWidget = std::move(lockWidget),
  };
}

std::optional<NMBGrantDialog> NMBGrantDialog::optionalFromJson(const runtime::Json& payload,
                                                               std::string_view key) {
  const auto* dialog = runtime::json::field(payload, key);
  // Absent covers both a missing key and one set to null; a dialog that is there but malformed
  // throws instead.
  if (dialog == nullptr) return std::nullopt;
  return fromJson(*dialog);
}

runtime::Json NMBGrantDialog::toJson() const {
  runtime::Json out = runtime::Json::object();
  out["title"] = title;
  out["subtitle"] = subtitle;
  out["action"] = action;
  out["icon"] = icon.absoluteString();
  out["uri"] = uri.absoluteString();
  // Left out when absent, so reading the result back again gives no lock widget.
  if (lockWidget) out["lock_widget"] = lockWidget->toJson();
  return out;
}

// A missing lock widget and a missing tip both give an empty text, so a caller cannot tell them
// apart.
std::string NMBGrantDialog::lockScreenTip() const {
  if (!lockWidget) return "";
  const auto it = lockWidget->default_.find("grant_tip");
  return it == lockWidget->default_.end() ? std::string() : it->second;
}

}  // namespace selka
