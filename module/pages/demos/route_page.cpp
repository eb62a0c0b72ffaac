/*
 * Builds a page with one button for each of four fixed app URLs; a tap hands the URL to the
 * router. The table in build pairs each label with its URL and a flag that the router receives
 * unchanged, so a new target needs just a new table row.
 */
#include "module/pages/demos/route_page.hpp"

#include <string>
#include <vector>

#include "module/pages/demos/demo_app_bar.hpp"
#include "module/pages/demos/demo_settings.hpp"
#include "module/utils/router/url_router.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/elevated_button.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace app {

ui::WidgetPtr RoutePage::build(ui::BuildContext& context) const {
  struct Target {
    const char* label;
    std::string url;
    bool internal;
  };
  // The flag is false for the movie page and true for the module's own three routes.
  const Target targets[] = {
      {"让子弹飞", demo_settings::appUrl(std::string("/movie/") + demo_settings::kMovieId), false},
      {"quilla page1", demo_settings::appUrl("/quilla/page1"), true},
      {"quilla page2", demo_settings::appUrl("/quilla/page2"), true},
      {"quilla demo", demo_settings::appUrl("/quilla_demo"), true},
  };
  std::vector<ui::WidgetPtr> buttons;
  for (const auto& target : targets) {
    // A gap goes before each button except the first, so four targets give seven children.
    if (!buttons.empty()) buttons.push_back(ui::make<ui::SizedBox>({.height = 16}));
    // The handler copies the URL and the flag, because the table is local to build and is gone
    // when a tap comes.
    buttons.push_back(ui::make<ui::ElevatedButton>({
        .onPressed =
            [url = target.url, internal = target.internal] {
              // The answer is of no use here: a failure still reaches the crash report.
              URLRouter::routeURL(url, internal).then([](bool) {});
            },
        .child =
            ui::make<ui::Text>(target.label, ui::TextArgs{.style = ui::TextStyle{.fontSize = 20}}),
    }));
  }
  return ui::make<ui::Container>({
      .color = ui::Theme::of(context).scaffoldBackgroundColor,
      .child = ui::make<ui::Column>({
          .children =
              {
                  ui::make<DemoAppBar>("Route page"),
                  ui::make<ui::Expanded>({
                      .child = ui::make<ui::Center>(ui::make<ui::Column>({
                          .mainAxisSize = ui::MainAxisSize::min,
                          .children = std::move(buttons),
                      })),
                  }),
              },
      }),
  });
}

}  // namespace app
