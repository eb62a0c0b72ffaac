/*
 * Shows a static page: an app bar above one centred line of text. The state object holds no data
 * of its own, so a rebuild depends on nothing but the theme.
 */
#include "module/pages/demos/test_page1.hpp"

#include "module/pages/demos/demo_app_bar.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace app {
namespace {

class TestState1 : public ui::State<TestPage1> {
 public:
  // Expanded gives the text the height left under the bar, so it is centred in that area and not
  // in the whole page.
  ui::WidgetPtr build(ui::BuildContext& context) override {
    return ui::make<ui::Container>({
        .color = ui::Theme::of(context).scaffoldBackgroundColor,
        .child = ui::make<ui::Column>({
            .children =
                {
                    ui::make<DemoAppBar>("Page1"),
                    ui::make<ui::Expanded>({
                        .child = ui::make<ui::Center>(ui::make<ui::Text>("来自 quilla 的 page1")),
                    }),
                },
        }),
    });
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> TestPage1::createState() const {
  return std::make_unique<TestState1>();
}

}  // namespace app
