#pragma once
// What the movie cards share: the tint of the poster gradient, the star rule, the rating text
// and the moment the date texts show.
#include <array>
#include <string>

#include "NMBSelkaWidgetExtension/movie/today_movie.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/viewkit/environment_values.hpp"

namespace selka::movie {

// The gradient's colour: the comment's scheme colour, else the subject's, else black (a dark
// colour that does not read falls back to black).
ui::Color movieTintColor(const TodayMovie& movie);

// The five star images for a rating out of 10, counting half stars of the rating rounded to a
// whole number (halves away from zero); below 0 all empty, above 10 all full.
std::array<const char*, 5> ratingStarAssets(double ratingValue);

// The rating with one digit after the point, the same in every locale ("7.3", "0.0").
std::string ratingText(double ratingValue);

// The moment the cards are drawn for: the environment's, else the event loop's clock.
runtime::Instant drawingMoment(const viewkit::EnvironmentValues& environment);

}  // namespace selka::movie
