#pragma once

#include <string>

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The topic chip of article and status rows: the topic icon and the topic's name on a green
// tint, as wide as its content. It takes no taps of its own.
class GalleryTopicWidget : public ui::StatelessWidget {
 public:
  static constexpr const char* kTopicIcon = "ic_topic_s";

  explicit GalleryTopicWidget(std::string topic) : topic(std::move(topic)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  std::string topic;
};

}  // namespace app
