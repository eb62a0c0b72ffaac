#pragma once

#include "NMBSelkaWidgetExtension/movie/movie_model.hpp"
#include "platform/runtime/clock.hpp"

namespace selka::movie {

// The daily-movie timeline entry: when its loader run started, the payload with its images,
// and whether it is the placeholder (drawn redacted).
struct SimpleEntry {
  runtime::Instant date = {};
  MovieModel movieModel;
  bool isPlaceholder = false;
};

}  // namespace selka::movie
