#pragma once

// Small drawing helpers the co-funding blocks share.

#include <optional>
#include <string>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/text/text_style.hpp"
#include "platform/ui/widgets/element.hpp"
#include "platform/ui/widgets/widget.hpp"

namespace app::funding_ui {

inline constexpr const char* kCardImage = "assets/images/ic_funding_card.png";
inline constexpr const char* kArrowImage = "assets/images/ic_funding_arrow.png";
inline constexpr const char* kCompleteImage = "assets/images/ic_funding_complete.png";
inline constexpr const char* kCustomTextImage = "assets/images/ic_funding_custom_text.png";

// A host icon of size x size, tinted when a colour is given.
ui::WidgetPtr hostIcon(ui::BuildContext& context, const std::string& name, double size,
                       std::optional<ui::Color> color = std::nullopt);
// An image of the module's own bundle.
ui::WidgetPtr assetImage(const std::string& name, double width, double height,
                         std::optional<ui::Color> color = std::nullopt);
ui::WidgetPtr text(const std::string& data, ui::TextStyle style,
                   std::optional<int> maxLines = std::nullopt);
ui::WidgetPtr gap(double width, double height = 0);
// The group's background mask colour, when it is a hex colour text.
std::optional<ui::Color> maskColor(const std::string& hex);
// The screen width of the media metrics.
double screenWidth(ui::BuildContext& context);

}  // namespace app::funding_ui
