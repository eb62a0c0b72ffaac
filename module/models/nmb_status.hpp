#pragma once

#include <optional>
#include <string>
#include <vector>

#include "module/models/basic_content.hpp"
#include "module/models/gallery_topic.hpp"
#include "module/models/nmb_images.hpp"
#include "module/models/nmb_status_card.hpp"
#include "module/models/optional_box.hpp"
#include "module/models/user.hpp"

namespace app {

// A video attached to a status.
struct NMBStatusVideo {
  std::string id;
  std::string label;
  std::optional<std::string> cover_url;
  std::optional<std::string> video_u_r_l;  // the key is spelled "video_u_r_l"

  static NMBStatusVideo fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const NMBStatusVideo&) const = default;
};

// A short post: text, images or a video, a topic, a card, and the status it reshares.
class NMBStatus final : public BasicContent {
 public:
  // A status reshares statuses at most this deep; deeper input fails the read (and the write)
  // instead of exhausting the stack.
  static constexpr int kMaxResharedDepth = 64;

  std::string type;
  std::string text;
  std::string activity;
  std::optional<std::string> uri;
  std::optional<std::string> cover_url;
  std::optional<User> author;
  std::optional<std::vector<NMBSizeImage>> images;
  OptionalBox<NMBStatus> reshared_status;
  std::optional<GalleryTopic> topic;
  std::optional<NMBStatusCard> card;
  std::optional<NMBStatusVideo> video_info;

  static NMBStatus fromJson(const runtime::Json& json);
  runtime::Json toJson() const override;
  std::string getType() const override { return type; }
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const NMBStatus&) const = default;

 private:
  static NMBStatus read(const runtime::Json& json, int depth);
  runtime::Json write(int depth) const;
};

}  // namespace app
