#pragma once

#include "platform/imagekit/image_coders_manager.hpp"

namespace share {

// The coders the extension reads shared pictures with: the default ones (GIF, JPEG, PNG) and
// WebP, HEIC (what phone cameras save) and TIFF (raw camera files are TIFF containers too).
imagekit::ImageCodersManager& shareImageCoders();

}  // namespace share
