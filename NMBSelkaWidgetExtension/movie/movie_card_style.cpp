/*
 * Holds the rules for tint, stars, rating text and drawing time as plain functions without state
 * of their own, so that cards using them agree.
 */
#include "NMBSelkaWidgetExtension/movie/movie_card_style.hpp"

#include <fmt/format.h>

#include <cmath>

#include "NMBSelkaWidgetExtension/util/ui_color_hex_string.hpp"
#include "platform/runtime/event_loop.hpp"

namespace selka::movie {

// A scheme colour that does not parse is passed over like a missing scheme, so a bad comment
// colour still leaves the subject's to be tried before black.
ui::Color movieTintColor(const TodayMovie& movie) {
  if (movie.comment.colorScheme) {
    if (auto color = UIColorWithHexString(movie.comment.colorScheme->primaryColorDarkStr)) {
      return *color;
    }
  }
  if (movie.subject.colorScheme) {
    if (auto color = UIColorWithHexString(movie.subject.colorScheme->primaryColorDarkStr)) {
      return *color;
    }
  }
  return ui::Color(0xFF000000);
}

// A rating of 7.3 gives r = 7 and fullStars = 3; the remainder 7 - 6 = 1 sets the half, so the row
// is three full, one half, one empty.
std::array<const char*, 5> ratingStarAssets(double ratingValue) {
  // Half stars of the rating: r = round(2 * v / 2), halves away from zero; full = floor(r / 2).
  // Counted in doubles and clamped to the row, so no value overflows a conversion.
  const double h = ratingValue * 0.5;
  // NaN counts as 0 and shows five empty stars.
  const double r = std::isnan(h) ? 0.0 : std::round(h + h);
  const double fullStars = std::floor(r * 0.5);
  int full = 0;
  bool half = false;
  if (fullStars >= 5) {
    full = 5;
  } else if (fullStars > 0) {
    // The cast sees only 1 to 4 here, since larger values, infinity included, were taken above.
    full = static_cast<int>(fullStars);
    half = r - (fullStars + fullStars) >= 1;
  } else if (fullStars == 0) {
    half = r >= 1;
  }
  std::array<const char*, 5> stars{};
  for (int i = 0; i < 5; ++i) {
    if (i < full) {
      stars[static_cast<std::size_t>(i)] = "ic_rate_full";
    } else if (i == full && half) {
      stars[static_cast<std::size_t>(i)] = "ic_rate_half";
    } else {
      stars[static_cast<std::size_t>(i)] = "ic_rate_empty";
    }
  }
  return stars;
}

std::string ratingText(double ratingValue) { return fmt::format("{:.1f}", ratingValue); }

runtime::Instant drawingMoment(const viewkit::EnvironmentValues& environment) {
  return environment.now ? *environment.now : runtime::EventLoop::current().now();
}

}  // namespace selka::movie
