#include "module/pages/group/count_cell.hpp"

#include <string>

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

ui::WidgetPtr CountCell::build(ui::BuildContext& /*context*/) const {
  return ui::make<ui::Padding>({
      .padding = ui::EdgeInsets::symmetric(12, 16),
      .child = ui::make<ui::Text>(std::to_string(count) + "人"),
  });
}

}  // namespace app
