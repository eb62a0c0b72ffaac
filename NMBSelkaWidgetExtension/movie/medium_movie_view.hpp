#pragma once
// The medium daily-movie card: the poster under a gradient in the payload's colour, and at its
// bottom the date column of the moment of drawing beside the film block.
#include "NMBSelkaWidgetExtension/movie/movie_model.hpp"
#include "platform/viewkit/view.hpp"

namespace selka::movie {

// The film block: the title with the rating badge, and the quoted comment.
struct MovieView : viewkit::View<MovieView> {
  SharedMovie movie;
  explicit MovieView(SharedMovie m) : movie(std::move(m)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

struct MediumMovieView : viewkit::View<MediumMovieView> {
  MovieModel movieModel;
  explicit MediumMovieView(MovieModel model) : movieModel(std::move(model)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace selka::movie
