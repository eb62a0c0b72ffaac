/*
 * Builds a white card with the page name above the route's URL; the sheet flag alone decides
 * whether the card has a fixed size.
 */
#include "module/pages/placeholder_page.hpp"

#include <limits>

#include "module/main/app_globals.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

ui::WidgetPtr PlaceholderPage::build(ui::BuildContext& context) const {
  const std::string uri = routeUriOf(context);
  // A sheet takes the full width offered and 320 in height; otherwise both stay unset and the
  // parent's constraints decide.
  return ui::make<ui::Container>({
      .color = ui::Color(0xFFFFFFFF),
      .width =
          sheet ? std::optional<double>(std::numeric_limits<double>::infinity()) : std::nullopt,
      .height = sheet ? std::optional<double>(320) : std::nullopt,
      .child = ui::make<ui::Center>({
          .child = ui::make<ui::Column>({
              .mainAxisSize = ui::MainAxisSize::min,
              .children = {ui::make<ui::Text>(pageName), ui::make<ui::Text>(uri)},
          }),
      }),
  });
}

}  // namespace app
