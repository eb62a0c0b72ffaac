#include "module/widgets/alert_sheet/alert_sheet_content_widget.hpp"

#include "module/widgets/alert_sheet/alert_sheet_item.hpp"
#include "platform/ui/navigation/modal_route.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"

namespace app {

namespace {

class AlertSheetContentWidgetState : public ui::State<AlertSheetContentWidget> {
 public:
  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& items = widget().items;
    ui::WidgetList rows;
    rows.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      rows.push_back(ui::make<AlertSheetItem>({
          .title = items[i].title,
          .style = items[i].style,
          .showDivider = i + 1 < items.size(),
          .onTap = [this, i] { select(static_cast<int>(i)); },
      }));
    }
    return ui::make<ui::SizedBox>({
        .height = AlertSheetItem::kHeight * static_cast<double>(items.size()),
        .child = ui::make<ui::SingleChildScrollView>(
            {.child = ui::make<ui::Column>(
                 {.mainAxisSize = ui::MainAxisSize::min, .children = std::move(rows)})}),
    });
  }

 private:
  void select(int index) {
    // Read everything needed before the callback: it may rebuild or close what holds the sheet.
    ui::NavigatorState* navigator = ui::Navigator::maybeOf(context());
    std::weak_ptr<const bool> navigatorAlive =
        navigator ? navigator->aliveToken() : std::weak_ptr<const bool>();
    ui::ModalRoute* holder = ui::ModalRoute::of(context());
    std::shared_ptr<ui::Route> route = holder ? holder->shared_from_this() : nullptr;
    if (widget().onSelect) widget().onSelect(index);
    auto alive = navigatorAlive.lock();
    if (!alive || !*alive) return;
    // Only the sheet's own route is closed: when the callback has closed it already, or shown
    // something over it, popping would take away what lies below or what was just shown.
    if (route && !route->isCurrent()) return;
    navigator->pop();
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> AlertSheetContentWidget::createState() const {
  return std::make_unique<AlertSheetContentWidgetState>();
}

}  // namespace app
