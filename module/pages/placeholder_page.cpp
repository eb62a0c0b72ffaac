#include "module/pages/placeholder_page.hpp"

#include "module/main/app_globals.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

ui::WidgetPtr PlaceholderPage::build(ui::BuildContext& context) const {
  const std::string uri = routeUriOf(context);
  return ui::make<ui::Container>({
      .color = ui::Color(0xFFFFFFFF),
      .child = ui::make<ui::Center>({
          .child = ui::make<ui::Column>({
              .mainAxisSize = ui::MainAxisSize::min,
              .children = {ui::make<ui::Text>(pageName), ui::make<ui::Text>(uri)},
          }),
      }),
  });
}

}  // namespace app
