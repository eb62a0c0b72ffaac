#pragma once

#include <optional>
#include <string>

#include "platform/runtime/json.hpp"

namespace app {

// The hint line of a beans sheet: a text with a link.
struct BeansHint {
  std::string url;  // opened by a tap on the hint
  std::optional<std::string> text;

  static BeansHint fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const BeansHint&) const = default;
};

}  // namespace app
