#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Nimbo_ShareExtension/model/share_image.hpp"
#include "platform/foundation/url.hpp"

namespace share {

// What the items of a share gave: the images in the attachments' order, the link and the
// accompanying text, and how many of the shared pictures gave no image (the sheet says so).
struct ShareInfo {
  std::vector<std::shared_ptr<const ShareImage>> images;
  std::optional<foundation::URL> url;
  std::optional<std::string> contentText;
  std::size_t unreadableImages = 0;
};

}  // namespace share
