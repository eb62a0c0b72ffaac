#pragma once
// Images by asset name, loaded before views are drawn so that drawing does no input or output.
#include <map>
#include <memory>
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
  void add(std::string name, AssetImage image) { images_[std::move(name)] = std::move(image); }
  // Null when the catalog has no image of that name.
  const AssetImage* image(std::string_view name) const {
    auto it = images_.find(name);
    return it == images_.end() ? nullptr : &it->second;
  }
  std::size_t size() const { return images_.size(); }

 private:
  std::map<std::string, AssetImage, std::less<>> images_;
};

}  // namespace viewkit
