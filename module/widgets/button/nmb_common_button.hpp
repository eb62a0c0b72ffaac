#pragma once

#include <functional>
#include <optional>
#include <string>

#include "module/widgets/button/nmb_button_color.hpp"
#include "module/widgets/button/nmb_button_size.hpp"
#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/text/paragraph.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

enum class NMBImagePosition { left, right };

// "NMBImagePosition.left".
std::string toString(NMBImagePosition position);

struct NMBCommonButtonArgs {
  ui::KeyPtr key = {};
  std::optional<ui::Color> color = {};
  NMBButtonColorType colorType = NMBButtonColorType::system;
  std::optional<double> cornerRadius = {};
  std::optional<ui::Color> disabledColor = {};
  std::optional<ui::Color> disabledTextColor = {};
  std::optional<double> fontSize = {};
  std::optional<double> height = {};
  // A host icon beside the title (empty: none), in a box of iconSize (none: its own size).
  std::string iconName = {};
  std::optional<ui::Size> iconSize = {};
  double iconSpace = 0;
  NMBImagePosition imagePosition = NMBImagePosition::left;
  bool isEnable = true;
  std::optional<double> minWidth = {};
  std::function<void()> onPressed = {};
  std::optional<ui::EdgeInsets> padding = {};
  NMBButtonSizeType sizeType = NMBButtonSizeType::system;
  std::optional<ui::Color> textColor = {};
  // Set: the title is one line cut this way inside the button's width (a caption from a server
  // may be longer than a fixed-width button). Unset: the title keeps its natural width.
  std::optional<ui::TextOverflow> titleOverflow = {};
};

// An NMBButton whose height, corners, margins, title size and colours come from a size type and
// a colour type, with an optional host icon on either side of the title.
class NMBCommonButton : public ui::WidgetWith<ui::StatelessWidget, NMBCommonButtonArgs> {
 public:
  NMBCommonButton(std::string title, NMBCommonButtonArgs args = {})
      : WidgetWith(std::move(args)), title(std::move(title)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  std::string title;
};

}  // namespace app
