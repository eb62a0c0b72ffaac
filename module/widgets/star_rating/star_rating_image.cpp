/*
 * Supplies the star icon names; both functions ignore their argument because the enum has one
 * value.
 */
#include "module/widgets/star_rating/star_rating_image.hpp"

namespace app {

std::string toString(StarRatingViewStyle) { return "StarRatingViewStyle.small"; }

StarRatingImage StarRatingImage::createStarRatingImage(StarRatingViewStyle) {
  return {"ic_rate_small_full", "ic_rate_small_half", "ic_rate_small_empty"};
}

}  // namespace app
