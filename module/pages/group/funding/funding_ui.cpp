/*
 * Builds the small widgets and values that the co-funding blocks are put together from. The
 * functions keep no state between calls. What depends on the screen, the pixel ratio and the
 * width, is read from the context passed in, so a result reflects the metrics at the time of the
 * call.
 */
#include "module/pages/group/funding/funding_ui.hpp"

#include "module/services/image_loader.hpp"
#include "module/utils/ui/hex_color.hpp"
#include "module/utils/utils.hpp"
#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app::funding_ui {

ui::WidgetPtr hostIcon(ui::BuildContext& context, const std::string& name, double size,
                       std::optional<ui::Color> color) {
  // Without media metrics above the context the icon is loaded for a ratio of 1.0, so it can still
  // be built there.
  const auto* metrics = ui::MediaQuery::maybeOf(context);
  const double ratio = metrics ? metrics->devicePixelRatio : 1.0;
  return ui::make<ui::Image>({.image = ImageLoader::loadLocalImage(name, ratio),
                              .width = size,
                              .height = size,
                              .color = color});
}

ui::WidgetPtr assetImage(const std::string& name, double width, double height,
                         std::optional<ui::Color> color) {
  return ui::make<ui::Image>({.image = std::make_shared<ui::AssetImage>(name),
                              .width = width,
                              .height = height,
                              .color = color,
                              .fit = ui::BoxFit::cover});
}

ui::WidgetPtr text(const std::string& data, ui::TextStyle style, std::optional<int> maxLines) {
  ui::TextArgs args{.style = std::move(style)};
  // Without a limit the text keeps its own line breaks and gets no ellipsis; an unset maxLines
  // also compares unequal to 1 below.
  if (maxLines) {
    args.maxLines = maxLines;
    args.overflow = ui::TextOverflow::ellipsis;
  }
  // One line of a server text is its words on one line, not its first line.
  return ui::make<ui::Text>(maxLines == 1 ? oneLineText(data) : data, std::move(args));
}

ui::WidgetPtr gap(double width, double height) {
  return ui::make<ui::SizedBox>({.width = width, .height = height});
}

std::optional<ui::Color> maskColor(const std::string& hex) {
  // Only "#" and six or eight hex digits: the colour parser reads shorter texts as numbers.
  const std::string_view digits =
      std::string_view(hex).substr(hex.empty() || hex[0] != '#' ? 0 : 1);
  // "#1A2B3C" passes with six digits, while "#FFF", "1A2B3C" and the empty text give no colour.
  // Only the length is checked here, the digits themselves are left to the parser.
  if (hex.empty() || hex[0] != '#' || (digits.size() != 6 && digits.size() != 8)) {
    return std::nullopt;
  }
  return HexColor::tryParse(hex);
}

double screenWidth(ui::BuildContext& context) { return ui::MediaQuery::sizeOf(context).width; }

}  // namespace app::funding_ui
