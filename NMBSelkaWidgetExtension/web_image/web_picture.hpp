#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/imagekit/image_downsampler.hpp"
#include "platform/imagekit/manager/image_manager.hpp"
#include "platform/ui/painting/bitmap.hpp"

namespace selka {

// A web picture as the widgets keep it: drawable pixels at the size of the box it is drawn in,
// one buffer shared by every view that shows it. None: no picture.
using WebPicture = std::shared_ptr<const ui::Bitmap>;

// Decodes the bytes fetched from `url` to the box; none when they are no image, or one the
// process cannot read within what it has left (the debug log says why, and the view shows its
// fallback).
WebPicture decodeWebPicture(const imagekit::ImageManager& manager,
                            const std::vector<std::uint8_t>& bytes, const imagekit::PixelBox& box,
                            std::string_view url);

// Fetches (through the manager's downloader) and decodes the picture at `url` to the box off the
// main thread, and completes once on the main queue: with the picture, or none when there is no
// URL or the fetch or the decode failed. A picture of the same URL and box that something still
// holds is shared, not fetched again; nothing else is kept.
void loadWebPicture(imagekit::ImageManager& manager, std::optional<std::string_view> url,
                    imagekit::PixelBox box, std::function<void(WebPicture)> completion);

}  // namespace selka
