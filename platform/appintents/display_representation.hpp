#pragma once
// How the system shows an app enumeration, one of its cases or an intent to the user.
#include <optional>
#include <string>

namespace appintents {

struct DisplayRepresentation {
  std::string title;
  std::optional<std::string> subtitle = {};

  friend bool operator==(const DisplayRepresentation&, const DisplayRepresentation&) = default;
};

struct TypeDisplayRepresentation {
  std::string name;

  friend bool operator==(const TypeDisplayRepresentation&,
                         const TypeDisplayRepresentation&) = default;
};

}  // namespace appintents
