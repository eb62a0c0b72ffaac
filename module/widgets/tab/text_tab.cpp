/*
 * Shows a row of text tabs and keeps the selection in a tab controller that the widget's state
 * owns. The state makes the controller when it starts, replaces it when the number of tabs
 * changes, and animates it when the page asks for another position. Selection changes travel back
 * through a listener to the callback of the current widget. A factory fills the colors and text
 * styles from the theme's palette.
 */
#include "module/widgets/tab/text_tab.hpp"

#include <algorithm>

#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "platform/ui/tabs/tab.hpp"
#include "platform/ui/tabs/tab_bar.hpp"
#include "platform/ui/tabs/tab_controller.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/theme.hpp"
#include "platform/ui/widgets/ticker_provider.hpp"

namespace app {

namespace {

// With 3 tabs, 5 becomes 2 and -1 becomes 0. The empty list has to be settled first, since the
// minimum below would otherwise give -1.
int clampIndex(int index, std::size_t count) {
  if (count == 0 || index < 0) return 0;
  return std::min(index, static_cast<int>(count) - 1);
}

class TextTabState final : public ui::State<TextTab>, public ui::TickerProviderStateMixin {
 public:
  void initState() override { makeController(); }

  void didUpdateWidget(const TextTab& old) override {
    // A controller is built for a fixed number of tabs, so another number needs a new one. It
    // starts at the widget's initialIndex, not at the position selected before.
    if (old.tabs.size() != widget().tabs.size()) {
      dropController();
      makeController();
      return;
    }
    // A page that takes its selection back (a tab whose load failed) moves the pill back too.
    const int index = clampIndex(widget().initialIndex, widget().tabs.size());
    // Comparing with the old widget keeps a plain rebuild from undoing a tap: after a tap on 2, a
    // rebuild from 0 to 0 leaves 2 selected. Comparing with the controller skips the animation
    // when the page only echoes the position already reached.
    if (index != clampIndex(old.initialIndex, old.tabs.size()) && index != controller_->index())
      controller_->animateTo(index);
  }

  void dispose() override { dropController(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& w = widget();
    ui::WidgetList tabs;
    for (const auto& tab : w.tabs) {
      tabs.push_back(
          ui::make<ui::Tab>({.text = oneLineText(tab.title), .height = TextTab::kTabHeight}));
    }
    const auto radius = ui::BorderRadius::circular(TextTab::kCornerRadius);
    auto indicator = std::make_shared<ui::BoxDecorationIndicator>(ui::BoxDecoration{
        .color = w.indicatorColor,
        .border = ui::Border::all(w.indicatorBorderColor, TextTab::kBorderWidth),
        .borderRadius = radius,
        .boxShadow = {ui::BoxShadow{
            .color = w.indicatorShadowColor, .offset = {0, 2}, .blurRadius = 2, .spreadRadius = 0}},
    });
    // No splash or highlight under the tabs.
    auto theme = ui::Theme::of(context);
    // The theme is a local copy, so these changes reach only the tab bar below.
    theme.splashColor = ui::Color::transparent();
    theme.highlightColor = ui::Color::transparent();
    return ui::make<ui::Container>({
        .decoration = ui::BoxDecoration{.color = w.backgroundColor, .borderRadius = radius},
        .child = ui::make<ui::Theme>({
            .data = theme,
            .child = ui::make<ui::TabBar>({
                .tabs = std::move(tabs),
                .controller = controller_,
                .isScrollable = true,
                .padding = ui::EdgeInsets{},
                .indicatorWeight = 0,
                .indicator = indicator,
                .indicatorSize = ui::TabBarIndicatorSize::tab,
                .dividerHeight = 0,
                .labelColor = w.selectedLabelColor,
                .unselectedLabelColor = w.unselectedLabelColor,
                .labelStyle = w.selectedLabelStyle,
                .unselectedLabelStyle = w.unselectedLabelStyle,
                .labelPadding = ui::EdgeInsets::symmetric(8, 0),
                .tabAlignment = ui::TabAlignment::start,
            }),
        }),
    });
  }

 private:
  // A controller already in place must be dropped first, or it would be replaced without being
  // disposed.
  void makeController() {
    const auto count = widget().tabs.size();
    controller_ = std::make_shared<ui::TabController>(static_cast<int>(count), *this,
                                                      clampIndex(widget().initialIndex, count));
    // The widget is looked up when a change arrives, so a rebuild with another onChanged takes
    // effect without listening anew.
    listener_ = controller_->listen([this] {
      if (widget().onChanged) widget().onChanged(controller_->index());
    });
  }
  // The listener goes before the controller it listens to. The null check and the resets make a
  // second call do nothing.
  void dropController() {
    listener_.reset();
    if (controller_) controller_->dispose();
    controller_.reset();
  }

  std::shared_ptr<ui::TabController> controller_;
  ui::ListenerHandle listener_;
};

}  // namespace

std::shared_ptr<const TextTab> TextTab::nimbo(ui::BuildContext& context, std::vector<TabData> tabs,
                                              std::function<void(int)> onChanged,
                                              int initialIndex) {
  // Colors and brightness are read once, during this call, so a theme change shows only when the
  // page calls this again.
  const auto& colors = NMBColors::current(context);
  const bool dark = ui::Theme::of(context).colorScheme.brightness == ui::Brightness::dark;
  return ui::make<TextTab>({
      .tabs = std::move(tabs),
      .indicatorBorderColor = dark ? colors.overlay3 : colors.overlay30,
      .indicatorShadowColor = ui::Color::fromRGBO(0, 0, 0, 0.05),
      .indicatorColor = dark ? colors.overlay5 : colors.neutral9,
      .backgroundColor = colors.neutral8,
      .selectedLabelStyle = NMBTextStyles::h5(),
      .unselectedLabelStyle = NMBTextStyles::p5(),
      .selectedLabelColor = colors.neutral1,
      .unselectedLabelColor = colors.neutral4,
      .initialIndex = initialIndex,
      .onChanged = std::move(onChanged),
  });
}

std::unique_ptr<ui::StateBase> TextTab::createState() const {
  return std::make_unique<TextTabState>();
}

}  // namespace app
