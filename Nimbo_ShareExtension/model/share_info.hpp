#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Nimbo_ShareExtension/model/share_image.hpp"
#include "platform/foundation/url.hpp"

namespace share {

// What the items of a share gave: the images in the order their loads finished, the link and
// the accompanying text.
struct ShareInfo {
  std::vector<std::shared_ptr<const ShareImage>> images;
  std::optional<foundation::URL> url;
  std::optional<std::string> contentText;
};

}  // namespace share
