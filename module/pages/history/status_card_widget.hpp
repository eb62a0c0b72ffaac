#pragma once

#include <optional>

#include "module/models/nmb_status_card.hpp"
#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/text/text_style.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// How a status card of a layout is drawn: its image, its title and its subtitle.
struct StatusCardMetrics {
  ui::Size imageSize;
  double imageRadius = 6;
  bool imageInLeft = true;
  // h4 or p4/p5, the preset the title takes.
  enum class TitleStyle { h4, p4, p5 } titleStyle = TitleStyle::h4;
  int titleLines = 1;
  int subtitleLines = 2;

  bool operator==(const StatusCardMetrics&) const = default;
};

// The card's layout by its card_style (none for an unknown style), with the height of a
// 50-wide image: the normal rendition's ratio kept between 1.0 and 1.4 when the card shows a
// rating or a reason for none, else square.
StatusCardMetrics statusCardMetrics(const NMBStatusCard& card);
double statusCardImageHeight(const NMBStatusCard& card);

// The card a status carries: image, title with an optional leading icon, subtitles, rating,
// the user's mark and an honour line. Taps go to the status row around it.
class StatusCardWidget : public ui::StatelessWidget {
 public:
  StatusCardWidget(NMBStatusCard card, ui::Color backgroundColor)
      : card(std::move(card)), backgroundColor(backgroundColor) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  NMBStatusCard card;
  ui::Color backgroundColor;
};

}  // namespace app
