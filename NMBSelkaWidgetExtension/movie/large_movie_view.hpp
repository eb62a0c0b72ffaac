#pragma once
// The large daily-movie card: a cover (the poster under a gradient in the payload's colour,
// the comment over it) above one row with the film (title, stars, subtitle lines) and the
// date block of the moment of drawing.
#include "NMBSelkaWidgetExtension/movie/movie_model.hpp"
#include "platform/viewkit/view.hpp"

namespace selka::movie {

struct TopCoverView : viewkit::View<TopCoverView> {
  MovieModel movieModel;
  explicit TopCoverView(MovieModel model) : movieModel(std::move(model)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

struct MovieRatingView : viewkit::View<MovieRatingView> {
  double ratingValue = 0;
  explicit MovieRatingView(double value) : ratingValue(value) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

struct MovieInfoView : viewkit::View<MovieInfoView> {
  SharedMovie movie;
  explicit MovieInfoView(SharedMovie m) : movie(std::move(m)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

struct LargeDateView : viewkit::View<LargeDateView> {
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

// The least height of the large card's info row (its insets, 5 above and 20 below, and the info
// column's rule, 66 high under an inset of 10): the cover is never taller than the card less this.
inline constexpr double kLargeInfoRowLeastHeight = 5 + 10 + 66 + 20;

struct LargeMovieView : viewkit::View<LargeMovieView> {
  MovieModel movieModel;
  explicit LargeMovieView(MovieModel model) : movieModel(std::move(model)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace selka::movie
