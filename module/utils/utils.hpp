#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/channels/value.hpp"
#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"
#include "platform/ui/text/text_style.hpp"
#include "platform/ui/widgets/element.hpp"
#include "platform/ui/widgets/widget.hpp"

namespace app {

struct CircleAvatarOptions {
  std::optional<ui::Color> borderColor = {};
  double borderWidth = 2;
};

struct RoundImageOptions {
  bool isCircle = false;
  double radius = 6;
};

// Layout helpers the pages share.
class Utils {
 public:
  // The screen's safe-area insets (not reduced by the keyboard) and logical size, read from the
  // module's navigator; a StateError before the navigator is mounted.
  static ui::EdgeInsets padding();
  static ui::Size screenSize();
  // One physical pixel in logical pixels.
  static double separatorThickness(ui::BuildContext& context);
  // A 0.5-tall box with a one-pixel line in the palette's separator colour.
  static ui::WidgetPtr buildDivider(ui::BuildContext& context);
  // How wide one line of `text` in `style` (over the context's default text style) is laid
  // out, as a Text there would be.
  static double textWidth(ui::BuildContext& context, const std::string& text,
                          const ui::TextStyle& style);

  // A round avatar of the host-loaded image at `url` (none: the empty URL). With a border
  // colour: a square of 2 * radius with the border drawn over a neutral7-backed avatar of
  // radius - borderWidth / 2.
  static ui::WidgetPtr buildCircleAvatar(ui::BuildContext& context,
                                         const std::optional<std::string>& url, double radius,
                                         CircleAvatarOptions options = {});

  // width x height of the image at `url`, covering the box on neutral8, with a 0.5 overlay3
  // border; corners rounded by `radius`, or by half the shorter side when isCircle.
  static ui::WidgetPtr buildRoundImage(ui::BuildContext& context,
                                       const std::optional<std::string>& url, double width,
                                       double height, RoundImageOptions options = {});
};

// True for an absent value, the empty text, false, and the number 0 (integer or real); false
// for everything else, also an empty list or map.
bool isNullOrEmpty(const channels::Value& value);
bool isNullOrEmpty(const std::optional<std::string>& value);

// A server text for a slot of one line (a name, a caption, a tab): each line break (LF, CR, VT,
// FF, NEL, U+2028, U+2029) with the white space around it becomes one space, and none is left at
// either end, so "\n兑换\n" reads "兑换" rather than an ellipsis after an empty first line. A
// text without a line break is returned as it is.
std::string oneLineText(std::string_view text);

// For a controller with exactly one position (else a StateError): when the position lies more
// than 50 beyond its maximum extent, takes over the overscroll with a 1 ms decelerating
// animation to one past where it is, which ends the bounce. Otherwise nothing.
void stopScrollingIfBouncing(ui::ScrollController& controller);

}  // namespace app
