#pragma once

#include <string>

namespace app {

enum class StarRatingViewStyle { small };

// "StarRatingViewStyle.small".
std::string toString(StarRatingViewStyle style);

// Host icon names of a full, a half and an empty star.
struct StarRatingImage {
  std::string full;
  std::string half;
  std::string empty;

  static StarRatingImage createStarRatingImage(StarRatingViewStyle style);
};

}  // namespace app
