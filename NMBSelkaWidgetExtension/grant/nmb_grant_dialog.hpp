#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "NMBSelkaWidgetExtension/grant/nmb_lock_widget.hpp"
#include "platform/foundation/url.hpp"
#include "platform/runtime/json.hpp"

namespace selka {

// A prompt the service may send with any widget payload (under "grant_dialog"): it covers the
// widget's content, and the widget's tap opens `uri`.
struct NMBGrantDialog {
  std::string title;
  std::string subtitle;
  std::string action;
  foundation::URL icon;
  foundation::URL uri;
  std::optional<NMBLockWidget> lockWidget;

  // Reads the dialog strictly: the five texts and URLs are required, a URL must be a non-empty
  // URI reference (a text with spaces or other characters a URL cannot hold is rejected, not
  // encoded), "lock_widget" is optional (null = absent). Throws runtime::TypeError or
  // runtime::FormatException; the payload holding the dialog then fails as a whole.
  static NMBGrantDialog fromJson(const runtime::Json& value);
  // The dialog under `key` of a payload object, or none when the key is missing or null.
  static std::optional<NMBGrantDialog> optionalFromJson(const runtime::Json& payload,
                                                        std::string_view key = "grant_dialog");
  // Writes the record back; an absent lockWidget is left out, never written as null.
  runtime::Json toJson() const;

  // The lock-screen tip: "grant_tip" of lockWidget's map, or "" when there is none.
  std::string lockScreenTip() const;

  friend bool operator==(const NMBGrantDialog&, const NMBGrantDialog&) = default;
};

}  // namespace selka
