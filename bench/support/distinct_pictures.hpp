// A picture for each benchmark row, each decoded on its own, as a real list's are.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/page_frame_fixture.hpp"
#include "platform/imagekit/image_coders_manager.hpp"

namespace bench {

// Pictures of the demo fixtures, a different one for each row: the fixture's pixels with their
// colours turned by the row, encoded as PNG again. Made before the frames are measured (a host
// fetches pictures away from the app's frames).
class DistinctPictures {
 public:
  // The URL of row's copy of the fixture picture `name` (a file of the fixtures' images/).
  static std::string url(const std::string& base, std::uint64_t row, const std::string& name) {
    return base + "/r" + std::to_string(row) + "/" + name;
  }

  // Makes the picture of a URL given by url() (once).
  void prepare(const std::string& pictureUrl) {
    if (made_.count(pictureUrl)) return;
    const std::size_t slash = pictureUrl.find_last_of('/');
    const std::size_t rowAt = pictureUrl.rfind("/r", slash - 1);
    if (slash == std::string::npos || rowAt == std::string::npos) return;
    const std::string name = pictureUrl.substr(slash + 1);
    const std::uint64_t row = std::stoull(pictureUrl.substr(rowAt + 2, slash - rowAt - 2));
    const imagekit::Bitmap& source = fixture(name);
    if (source.width() == 0) return;
    imagekit::Bitmap turned(
        source.width(), source.height(),
        std::vector<std::uint8_t>(source.pixels().begin(), source.pixels().end()));
    auto pixels = turned.pixels();
    const auto shift = static_cast<std::uint8_t>(row * 37);
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
      pixels[i] = static_cast<std::uint8_t>(pixels[i] + shift);
      pixels[i + 1] = static_cast<std::uint8_t>(pixels[i + 1] ^ (row & 0x3F));
    }
    made_[pictureUrl] =
        imagekit::ImageCodersManager::shared().encode(turned, imagekit::ImageFormat::png);
  }

  // The reply of an image call for a URL: its picture when made, else the fixture of its name.
  host::HostReply reply(const std::string& pictureUrl) const {
    auto found = made_.find(pictureUrl);
    if (found == made_.end()) return fixtureImage(pictureUrl.substr(pictureUrl.rfind('/') + 1));
    return host::HostReply::success(channels::Value(found->second));
  }

 private:
  const imagekit::Bitmap& fixture(const std::string& name) {
    auto found = fixtures_.find(name);
    if (found != fixtures_.end()) return *found->second;
    const std::string bytes = readFile(std::string(NIMBO_FIXTURES_DIR) + "/images/" + name);
    std::unique_ptr<imagekit::Bitmap> bitmap;
    try {
      bitmap = std::make_unique<imagekit::Bitmap>(
          imagekit::ImageCodersManager::shared()
              .decode(imagekit::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size()))
              .bitmap());
    } catch (...) {
      bitmap = std::make_unique<imagekit::Bitmap>(1, 1);
    }
    return *fixtures_.emplace(name, std::move(bitmap)).first->second;
  }

  std::map<std::string, std::unique_ptr<imagekit::Bitmap>> fixtures_;
  std::map<std::string, std::vector<std::uint8_t>> made_;
};

}  // namespace bench
