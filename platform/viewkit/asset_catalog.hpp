#pragma once
// Images by asset name. An image is either added decoded or given as a loader that decodes it
// when a view first asks for it (then kept): a bundle has many more assets than one widget
// shows, and a widget's memory is small. Used from the main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/painting/bitmap.hpp"

namespace viewkit {

struct AssetImage {
  std::shared_ptr<const ui::Bitmap> bitmap;
  // Pixels per point the picture was drawn for (an "@3x" file: 3).
  double scale = 1;
};

class AssetCatalog {
 public:
  // Decodes the image; none when it cannot (the name then has no image).
  using Loader = std::function<std::optional<AssetImage>()>;

  void add(std::string name, AssetImage image) {
    loaders_.erase(name);
    images_[std::move(name)] = std::move(image);
  }
  void addLoader(std::string name, Loader loader) {
    images_.erase(name);
    loaders_[std::move(name)] = std::move(loader);
  }
  // Null when the catalog has no image of that name. The first look-up of a loader's name
  // decodes it.
  const AssetImage* image(std::string_view name) const {
    if (auto it = images_.find(name); it != images_.end()) return &it->second;
    const auto pending = loaders_.find(name);
    if (pending == loaders_.end()) return nullptr;
    auto loader = std::move(pending->second);
    const std::string key = pending->first;
    loaders_.erase(pending);
    auto loaded = loader ? loader() : std::nullopt;
    if (!loaded) return nullptr;
    return &images_.emplace(key, *std::move(loaded)).first->second;
  }
  // Names with an image or a loader.
  std::size_t size() const { return images_.size() + loaders_.size(); }
  // Images decoded so far.
  std::size_t decodedCount() const { return images_.size(); }

 private:
  mutable std::map<std::string, AssetImage, std::less<>> images_;
  mutable std::map<std::string, Loader, std::less<>> loaders_;
};

}  // namespace viewkit
