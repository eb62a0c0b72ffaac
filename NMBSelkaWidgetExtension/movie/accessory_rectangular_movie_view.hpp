#pragma once
// The lock-screen movie card: the logo, the title and the rating on one line, and up to two
// lines of the comment under it. It sets no colour of its own, so the lock screen's tint applies.
#include "NMBSelkaWidgetExtension/movie/movie_model.hpp"
#include "platform/viewkit/view.hpp"

namespace selka::movie {

struct AccessoryRectangularMovieView : viewkit::View<AccessoryRectangularMovieView> {
  MovieModel movieModel;
  explicit AccessoryRectangularMovieView(MovieModel model) : movieModel(std::move(model)) {}
  viewkit::AnyView body(const viewkit::EnvironmentValues& environment) const;
};

}  // namespace selka::movie
