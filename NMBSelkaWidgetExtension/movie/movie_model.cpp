/*
 * Finds the poster under the payload's image URL; a missing URL, map or key gives a null picture,
 * for which posterImage substitutes the bundled asset.
 */
#include "NMBSelkaWidgetExtension/movie/movie_model.hpp"

namespace selka::movie {

WebPicture MovieModel::loadedPoster() const {
  const auto url = movie->imageURL();
  if (!url || !imageMap) return nullptr;
  const auto it = imageMap->find(url->absoluteString());
  return it == imageMap->end() ? nullptr : it->second;
}

viewkit::Image MovieModel::posterImage() const {
  if (const auto image = loadedPoster()) return viewkit::Image::fromBitmap(image);
  return viewkit::Image::named(kDefaultMovieImageAsset);
}

}  // namespace selka::movie
