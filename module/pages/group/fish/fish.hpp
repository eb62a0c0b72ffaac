#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/json.hpp"

namespace app {

// One kind of fish of the group pond game.
struct Fish {
  std::string id;
  std::string name;
  std::string iconUrl;
  std::string nameIconUrl;
  // The picture the collection shows.
  std::string scoredIconUrl;
  std::int64_t score = 0;

  static Fish fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  std::string toString() const;
  bool operator==(const Fish&) const = default;
};

}  // namespace app
