/*
 * Builds on first use a single process-wide coder registry, the default coders first and three
 * further formats after them.
 */
#include "Nimbo_ShareExtension/model/share_image_coders.hpp"

#include <memory>

#include "platform/imagekit/heic_coder.hpp"
#include "platform/imagekit/tiff_coder.hpp"
#include "platform/imagekit/webp_coder.hpp"

namespace share {

imagekit::ImageCodersManager& shareImageCoders() {
  // The static's initializer runs once even if threads race here; the manager is never deleted, so
  // returned references stay valid during static destruction.
  static imagekit::ImageCodersManager* manager = [] {
    auto* made = new imagekit::ImageCodersManager();
    for (auto& coder : imagekit::ImageCodersManager::defaultCoders()) {
      made->addCoder(std::move(coder));
    }
    made->addCoder(std::make_shared<imagekit::WebPCoder>());
    made->addCoder(std::make_shared<imagekit::HeicCoder>());
    made->addCoder(std::make_shared<imagekit::TiffCoder>());
    return made;
  }();
  return *manager;
}

}  // namespace share
