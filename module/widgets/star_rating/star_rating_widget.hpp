#pragma once

#include <functional>
#include <string>

#include "module/widgets/star_rating/star_rating_image.hpp"
#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

struct StarRatingWidgetArgs {
  ui::KeyPtr key = {};
  // The score, 0 to maxRating; anything else (also NaN) counts as the nearest end, NaN as 0.
  double rating = 0;
  // Shown instead of the stars when display-only and the rating is 0.
  std::string nullRatingReason = {};
  // The new score, 0 to maxRating.
  std::function<void(double)> onRatingChanged = {};
  double height = 16;
  double maxRating = 10;
  double starSize = 12;
  ui::EdgeInsets starPadding = {0, 0, 1, 0};
  bool isDisplayOnly = true;
  StarRatingViewStyle style = StarRatingViewStyle::small;
};

// A score on a ten-point scale as five stars (full, half or empty host icons) and the score as
// a number. When not display-only, taps and horizontal drags on the stars change the score.
class StarRatingWidget : public ui::WidgetWith<ui::StatefulWidget, StarRatingWidgetArgs> {
 public:
  static constexpr int kStarCount = 5;
  static constexpr double kStarsSpacing = 4;

  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace app
