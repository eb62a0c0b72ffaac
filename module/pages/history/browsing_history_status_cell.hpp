#pragma once

#include <optional>
#include <string>
#include <vector>

#include "module/models/nmb_status.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// What a status row shows: the text, the card, the reshared status or the images and topic,
// and the poster's line.
struct StatusItemFields {
  std::string text;
  std::string uri;
  std::string resharedText;
  std::string userLine;
  std::string avatar;
  std::vector<std::string> imageUrls;
  bool isVideo = false;
  bool isReshared = false;
  std::string topicName;
  std::optional<NMBStatusCard> card;

  bool operator==(const StatusItemFields&) const = default;
};

StatusItemFields statusCellFields(const NMBStatus& status);

class BrowsingHistoryStatusItemCell : public ui::StatelessWidget {
 public:
  static constexpr const char* kPlayIcon = "ic_play_s";
  // At most this many thumbnails.
  static constexpr std::size_t kMaxImages = 4;

  explicit BrowsingHistoryStatusItemCell(StatusItemFields fields) : fields(std::move(fields)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  StatusItemFields fields;
};

}  // namespace app
