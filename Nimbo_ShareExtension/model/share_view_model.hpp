#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Nimbo_ShareExtension/model/share_image.hpp"
#include "platform/runtime/json.hpp"
#include "platform/ui/painting/bitmap.hpp"
#include "platform/viewkit/state_object.hpp"

namespace share {

// The sheet's model, shared by the controller and the sheet. Every change is announced, so the
// sheet draws the new values. Main queue only.
class ShareViewModel : public viewkit::ObservableObject,
                       public std::enable_shared_from_this<ShareViewModel> {
 public:
  // Titles longer than this (in user-perceived characters) are cut on a later turn.
  static constexpr std::size_t kMaxTitleLength = 72;

  static std::shared_ptr<ShareViewModel> make() { return std::make_shared<ShareViewModel>(); }

  const std::vector<std::shared_ptr<const ShareImage>>& images() const { return images_; }
  const std::string& title() const { return title_; }
  const std::string& content() const { return content_; }
  // The whole url-info reply.
  const std::optional<runtime::Json>& urlCardInfo() const { return urlCardInfo_; }

  void setImages(std::vector<std::shared_ptr<const ShareImage>> images);
  // A title over the limit is kept until its cut, posted to the main queue, lands.
  void setTitle(std::string title);
  void setContent(std::string content);
  void setUrlCardInfo(std::optional<runtime::Json> info);
  // Removes the image at the index; an index out of range (two taps before a redraw) does
  // nothing.
  void removeImageAt(std::size_t index);

  // How many of the shared pictures cannot be used (the sheet says so before anything is
  // posted: a post must not seem to carry every picture shared).
  std::size_t unreadableImages() const { return unreadableImages_; }
  void setUnreadableImages(std::size_t count);
  // The sheet's words for them; empty when there are none.
  std::string unreadableImagesNotice() const;

  // The card's cover, once loaded (the sheet shows a placeholder until then).
  const std::shared_ptr<const ui::Bitmap>& coverImage() const { return coverImage_; }
  void setCoverImage(std::shared_ptr<const ui::Bitmap> cover);

  // The card's "data" object, when the reply has one that the sheet can show.
  std::optional<runtime::Json> cardData() const;
  // A card, or an image, or any body text.
  bool canPost() const;

 private:
  std::vector<std::shared_ptr<const ShareImage>> images_;
  std::string title_;
  std::string content_;
  std::optional<runtime::Json> urlCardInfo_;
  std::shared_ptr<const ui::Bitmap> coverImage_;
  std::size_t unreadableImages_ = 0;
};

}  // namespace share
