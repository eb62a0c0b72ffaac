#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "NMBSelkaWidgetExtension/movie/today_movie.hpp"
#include "NMBSelkaWidgetExtension/web_image/web_picture.hpp"
#include "platform/viewkit/image.hpp"

namespace selka::movie {

// The fallback of every card image, from the extension's asset catalog.
inline constexpr const char* kDefaultMovieImageAsset = "ic_widget_img_default";

// The day's payload with the images the provider loaded for it (decoded to the family's poster
// box, shared by every view built from the model), keyed by the absolute text of the image's URL.
// Placeholder entries have no map.
using SharedMovie = std::shared_ptr<const TodayMovie>;

struct MovieModel {
  using ImageMap = std::map<std::string, WebPicture, std::less<>>;

  // Shared by every view built from the model: a payload's texts can be long, and views are
  // values that are copied at every build. Never null.
  std::shared_ptr<const TodayMovie> movie;
  std::optional<ImageMap> imageMap;

  // The loaded image under the payload's image URL, or none (the card then shows the fallback
  // asset).
  WebPicture loadedPoster() const;
  // The image that shows the movie: the loaded poster, else the fallback asset.
  viewkit::Image posterImage() const;
};

}  // namespace selka::movie
