#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "NMBSelkaWidgetExtension/movie/today_movie.hpp"
#include "platform/imagekit/image.hpp"
#include "platform/viewkit/image.hpp"

namespace selka::movie {

// The fallback of every card image, from the extension's asset catalog.
inline constexpr const char* kDefaultMovieImageAsset = "ic_widget_img_default";

// The day's payload with the images the provider loaded for it, keyed by the absolute text of
// the image's URL. Placeholder entries have no map.
struct MovieModel {
  using ImageMap = std::map<std::string, std::shared_ptr<const imagekit::Image>, std::less<>>;

  TodayMovie movie;
  std::optional<ImageMap> imageMap;

  // The loaded image under the payload's image URL, or none (the card then shows the fallback
  // asset).
  std::shared_ptr<const imagekit::Image> loadedPoster() const;
  // The image that shows the movie: the loaded poster, else the fallback asset.
  viewkit::Image posterImage() const;
};

}  // namespace selka::movie
