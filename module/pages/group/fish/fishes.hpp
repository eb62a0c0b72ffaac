#pragma once

#include <cstdint>
#include <string>

#include "module/pages/group/fish/fish.hpp"

namespace app {

// One entry of the user's fish collection: the fish and how many of it the user owns.
struct Fishes {
  // Required: an entry without a fish object fails.
  Fish fish;
  std::int64_t amount = 0;

  static Fishes fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  std::string toString() const;
  bool operator==(const Fishes&) const = default;
};

}  // namespace app
