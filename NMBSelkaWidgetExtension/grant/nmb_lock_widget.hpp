#pragma once

#include <map>
#include <string>

#include "platform/runtime/json.hpp"

namespace selka {

// Texts a grant dialog carries for the lock-screen widget.
struct NMBLockWidget {
  // The JSON key is "default", a C++ keyword; every entry is a text.
  std::map<std::string, std::string> default_;

  // Throws runtime::TypeError when the value is not an object, lacks "default", or a value of
  // the map is not a text (null included).
  static NMBLockWidget fromJson(const runtime::Json& value);
  runtime::Json toJson() const;

  friend bool operator==(const NMBLockWidget&, const NMBLockWidget&) = default;
};

}  // namespace selka
