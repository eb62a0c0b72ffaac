/*
 * Builds a left-aligned line with a count and its unit, padded on the left, top and right but not
 * below.
 */
#include "module/pages/group/count_cell.hpp"

#include <string>

#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

// The number is written without digit grouping, so 1234 shows as "1234人". One line with an
// ellipsis keeps the row's height the same however large the count is.
ui::WidgetPtr CountCell::build(ui::BuildContext& context) const {
  const NMBColors& colors = NMBColors::current(context);
  return ui::make<ui::Padding>({
      .padding = ui::EdgeInsets::only({.left = 15, .top = 15, .right = 15}),
      .child = ui::make<ui::Align>({
          .alignment = ui::Alignment::centerLeft(),
          .child = ui::make<ui::Text>(std::to_string(count) + "人",
                                      ui::TextArgs{.style = NMBTextStyles::p5(colors.neutral4),
                                                   .textAlign = ui::TextAlign::left,
                                                   .overflow = ui::TextOverflow::ellipsis,
                                                   .maxLines = 1}),
      }),
  });
}

}  // namespace app
