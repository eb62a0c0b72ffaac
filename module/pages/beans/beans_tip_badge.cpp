/*
 * Draws one badge as wide as its text: the box fixes only the height, and a text too long for the
 * room the parent gives is cut with an ellipsis.
 */
#include "module/pages/beans/beans_tip_badge.hpp"

#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "platform/ui/painting/gradient.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

ui::WidgetPtr beansTipBadge(const std::string& text) {
  auto style = NMBTextStyles::p7(ui::Color(0xFFFFFFFF));
  // With a line height of 1.0 the line is as tall as the font, so no extra leading has to fit into
  // the 14 high box.
  style.height = 1.0;
  // The width factor of 1 ties the Center to the text's width; without it the badge would stretch
  // to all the width it is offered.
  return ui::make<ui::Container>(
      {
          .padding = ui::EdgeInsets::symmetric(4),
          .decoration =
              ui::BoxDecoration{
                  .borderRadius = ui::BorderRadius::circular(4),
                  .gradient = std::make_shared<ui::LinearGradient>(ui::LinearGradient::Args{
                      .begin = ui::Alignment::bottomLeft(),
                      .end = ui::Alignment::topRight(),
                      .colors = {ui::Color(0xFFEE5400), ui::Color(0xFFFF7314)},
                  }),
              },
          .height = 14,
          .child = ui::make<ui::Center>({
              .widthFactor = 1,
              .child = ui::make<ui::Text>(
                  oneLineText(text),
                  ui::TextArgs{
                      .style = style, .overflow = ui::TextOverflow::ellipsis, .maxLines = 1}),
          }),
      });
}

}  // namespace app
