#include "module/widgets/navbar/nav_bar_widget.hpp"

#include "module/services/top_bar_insets.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/navbar/nav_bar_utils.hpp"
#include "platform/ui/widgets/app_bar.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/repaint_boundary.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace app {

namespace {

class NavBarWidgetState final : public ui::State<NavBarWidget> {
 public:
  void initState() override {
    insetsListener_ = TopBarInsets::current().listen([this] { setState(); });
  }
  void dispose() override { insetsListener_.reset(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& w = widget();
    const auto& colors = NMBColors::current(context);
    const auto insets = TopBarInsets::current().value();

    const ui::WidgetPtr leading =
        w.leading ? w.leading : NavBarUtils::buildLeadingback(colors.neutral1);
    // The host's room on either side; the bar gives it up before it hides the back button or an
    // action.
    const double leadingRoom = insets && insets->leading > 0 ? insets->leading : 0;
    const double trailingRoom = insets && insets->trailing > 0 ? insets->trailing : 0;
    ui::WidgetPtr title =
        w.titleWidget ? w.titleWidget
                      // A title from a page's URL may be of any length: one line.
                      : ui::make<ui::Text>(oneLineText(w.title),
                                           ui::TextArgs{.style = NMBTextStyles::h3(colors.neutral1),
                                                        .overflow = ui::TextOverflow::ellipsis,
                                                        .maxLines = 1});
    const bool darkTheme = ui::Theme::of(context).colorScheme.brightness == ui::Brightness::dark;
    const bool light = w.lightStatusBar.value_or(darkTheme);

    ui::WidgetPtr bar = ui::make<ui::AppBar>({
        .leading = leading,
        .title = title,
        .actions = w.actions,
        .centerTitle = true,
        .backgroundColor = w.backgroundColor.value_or(colors.neutral9),
        .elevation = w.showSeparator ? 0.5 : 0,
        .shadowColor = w.showSeparator ? colors.separator : ui::Color::transparent(),
        .systemOverlayStyle =
            light ? ui::SystemUiOverlayStyle::light : ui::SystemUiOverlayStyle::dark,
        .toolbarHeight = NavBarUtils::getNavBarSize().height,
        .leadingInset = leadingRoom,
        .trailingInset = trailingRoom,
    });
    if (insets) {
      if (const auto* metrics = ui::MediaQuery::maybeOf(context)) {
        // The host's side room replaces the device's side safe areas.
        bar = ui::make<ui::MediaQuery>({.data = metrics->removePadding(true, false, true, false)
                                                    .removeViewPadding(true, false, true, false),
                                        .child = bar});
      }
    }
    // The bar paints into a layer of its own: a page scrolling under it then keeps the bar's
    // picture (and the blur of its separator shadow) instead of drawing it again every frame.
    return ui::make<ui::RepaintBoundary>({.child = bar});
  }

 private:
  ui::ListenerHandle insetsListener_;
};

}  // namespace

std::unique_ptr<ui::StateBase> NavBarWidget::createState() const {
  return std::make_unique<NavBarWidgetState>();
}

ui::Size NavBarWidget::preferredSize() const { return NavBarUtils::getNavBarSize(); }

}  // namespace app
