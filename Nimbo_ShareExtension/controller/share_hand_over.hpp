#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Nimbo_ShareExtension/model/share_image.hpp"
#include "platform/foundation/url.hpp"
#include "platform/foundation/uuid.hpp"

namespace share {

// The app-group folder that holds one subfolder of images per hand-over.
inline constexpr std::string_view kShareImagesFolder = "ShareImages";
inline constexpr std::string_view kNewTopicPath = "/user/new_topic";

// "tavlin://<host>/user/new_topic" with the pairs as its query (none: no query). Every name and
// value is percent-encoded outside RFC 3986's unreserved set, so a "&", "=", "#" or "+" of the
// user's text stays text. None when the host forms no URL.
std::optional<foundation::URL> handOverURL(
    std::string_view appHost, const std::vector<std::pair<std::string, std::string>>& query);

// Writes the images into <container>/ShareImages/<key>/image_<i>.png (with an alpha channel) or
// .jpg (JPEG at 0.9), each file atomically and as it is encoded from the picture's source. The
// key is a new lower-case UUID. A picture that cannot be encoded or written is missing from the
// folder; the others are written and the key is given all the same. The folder is written under
// a hidden name and takes the key's name only once every picture is in it, so a hand-over ended
// half way (the system ends extensions under memory pressure) leaves no folder the host could be
// sent; what such a hand-over left is swept by the next one. None without a container or when
// the folder cannot be made.
std::optional<std::string> saveSharedImages(
    const std::vector<std::shared_ptr<const ShareImage>>& images,
    const std::optional<std::filesystem::path>& container,
    const foundation::UUID::RandomSource& random = {});

// Removes <container>/ShareImages/<key> (a hand-over that failed after saving).
void removeSharedImages(const std::filesystem::path& container, const std::string& key);

}  // namespace share
