/*
 * Resolves a size type, a colour type and optional overrides into one NMBButton. An override that
 * is set wins over the value its type gives. The title and the icon are built first, put in order
 * in one child list, and handed to the button inside a centred row no wider than its content. With
 * neither title nor icon the row is empty, but the button is still built.
 */
#include "module/widgets/button/nmb_common_button.hpp"

#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

std::string toString(NMBImagePosition position) {
  return position == NMBImagePosition::right ? "NMBImagePosition.right" : "NMBImagePosition.left";
}

ui::WidgetPtr NMBCommonButton::build(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  const ui::Color fill = color.value_or(NMBButtonColor::backgroundColor(context, colorType));
  const double minHeight = height.value_or(NMBButtonSize::height(sizeType));
  const double radius = cornerRadius.value_or(NMBButtonSize::cornerRadius(sizeType));
  const double margin = NMBButtonSize::horMargin(sizeType);

  ui::WidgetList children;
  ui::WidgetPtr titleWidget;
  if (!title.empty()) {
    // textColor has no effect on a disabled button: its title takes disabledTextColor, or neutral5
    // when that is unset.
    auto style = NMBTextStyles::h3(
        isEnable ? textColor.value_or(NMBButtonColor::titleColor(context, colorType))
                 : disabledTextColor.value_or(colors.neutral5));
    style.fontSize = fontSize.value_or(NMBButtonSize::fontSize(sizeType));
    if (titleOverflow) {
      // Flexible limits the title to the width the icon and gap leave in the row; without that
      // limit the text would take its natural width and the overflow rule would have nothing to
      // cut.
      titleWidget = ui::make<ui::Flexible>({
          .child = ui::make<ui::Text>(
              oneLineText(title),
              ui::TextArgs{.style = style, .overflow = *titleOverflow, .maxLines = 1}),
      });
    } else {
      titleWidget = ui::make<ui::Text>(title, ui::TextArgs{.style = style});
    }
  }
  if (!iconName.empty()) {
    // The ratio is read only once a MediaQuery is known to exist; without one the icon is loaded
    // for 1.0.
    const double ratio =
        ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
    auto icon = ui::make<ui::Image>({
        .image = ImageLoader::loadLocalImage(iconName, ratio),
        .width = iconSize ? std::optional<double>(iconSize->width) : std::nullopt,
        .height = iconSize ? std::optional<double>(iconSize->height) : std::nullopt,
    });
    // The gap goes in with the icon whether or not there is a title: with iconSpace 8, an
    // icon-only row is 8 wider than its icon.
    auto gap = ui::make<ui::SizedBox>({.width = iconSpace});
    if (imagePosition == NMBImagePosition::left) {
      children = {icon, gap};
      if (titleWidget) children.push_back(titleWidget);
    } else {
      if (titleWidget) children.push_back(titleWidget);
      children.push_back(gap);
      children.push_back(icon);
    }
  } else if (titleWidget) {
    children.push_back(titleWidget);
  }

  // Unless padding is set, the size type's margin applies to the left and right only.
  // disabledColor is passed on even when unset, so its fallback is left to NMBButton.
  return ui::make<NMBButton>({
      .onPressed = onPressed,
      .color = fill,
      .disabledColor = disabledColor,
      .height = minHeight,
      .minWidth = minWidth,
      .padding = padding.value_or(ui::EdgeInsets{margin, 0, margin, 0}),
      .shape = ui::RoundedRectangleBorder{ui::BorderRadius::circular(radius)},
      .isEnable = isEnable,
      .enableScaleAnimation = true,
      .child = ui::make<ui::Row>({.mainAxisAlignment = ui::MainAxisAlignment::center,
                                  .mainAxisSize = ui::MainAxisSize::min,
                                  .children = std::move(children)}),
  });
}

}  // namespace app
