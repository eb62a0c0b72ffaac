/*
 * Stores the values that the share sheet draws and a post is built from. Each path that alters a
 * field ends in objectDidChange, while a removal with an index out of range changes and announces
 * nothing. The const queries derive the notice, the card's data and whether there is anything to
 * post from those same fields.
 */
#include "Nimbo_ShareExtension/model/share_view_model.hpp"

#include <string>
#include <utility>

#include "platform/foundation/dispatch_queue.hpp"
#include "platform/runtime/text.hpp"

namespace share {

void ShareViewModel::setImages(std::vector<std::shared_ptr<const ShareImage>> images) {
  images_ = std::move(images);
  objectDidChange();
}

void ShareViewModel::setTitle(std::string title) {
  if (runtime::graphemeCount(title) > kMaxTitleLength) {
    std::weak_ptr<ShareViewModel> weak = weak_from_this();
    // The cut copy is captured before title is moved from below. The task runs on a later turn and
    // enters setTitle again with at most 72 graphemes, so it posts no further cut. The weak
    // pointer lets the model go in the meantime.
    foundation::DispatchQueue::main().async(
        [weak, cut = runtime::graphemePrefix(title, kMaxTitleLength)] {
          if (auto self = weak.lock()) self->setTitle(cut);
        });
  }
  title_ = std::move(title);
  objectDidChange();
}

void ShareViewModel::setContent(std::string content) {
  content_ = std::move(content);
  objectDidChange();
}

void ShareViewModel::setUrlCardInfo(std::optional<runtime::Json> info) {
  urlCardInfo_ = std::move(info);
  objectDidChange();
}

void ShareViewModel::setCoverImage(std::shared_ptr<const ui::Bitmap> cover) {
  coverImage_ = std::move(cover);
  objectDidChange();
}

void ShareViewModel::setUnreadableImages(std::size_t count) {
  unreadableImages_ = count;
  objectDidChange();
}

std::string ShareViewModel::unreadableImagesNotice() const {
  if (unreadableImages_ == 0) return "";
  return "有 " + std::to_string(unreadableImages_) + " 张图片无法使用，已略去";
}

void ShareViewModel::removeImageAt(std::size_t index) {
  if (index >= images_.size()) return;
  images_.erase(images_.begin() + static_cast<std::ptrdiff_t>(index));
  objectDidChange();
}

std::optional<runtime::Json> ShareViewModel::cardData() const {
  if (!urlCardInfo_ || !urlCardInfo_->is_object() || urlCardInfo_->empty()) return std::nullopt;
  const auto data = urlCardInfo_->find("data");
  if (data == urlCardInfo_->end() || !data->is_object()) return std::nullopt;
  return *data;
}

bool ShareViewModel::canPost() const {
  // A non-empty reply object is enough even without a "data" object, so a post can be allowed
  // while cardData gives none. A title alone does not count.
  if (urlCardInfo_ && urlCardInfo_->is_object() && !urlCardInfo_->empty()) return true;
  if (!images_.empty()) return true;
  return !content_.empty();
}

}  // namespace share
