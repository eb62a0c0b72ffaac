/*
 * Replaces the top insets in the MediaQuery its child sees with the host's value, and rebuilds
 * when TopBarInsets notifies. Until there are both host insets and a MediaQuery above, the child
 * is returned unwrapped.
 */
#include "module/widgets/navbar/nav_bar_scope.hpp"

#include "module/services/top_bar_insets.hpp"
#include "platform/ui/widgets/media_query.hpp"

namespace app {

namespace {

class NavBarScopeState final : public ui::State<NavBarScope> {
 public:
  void initState() override {
    insetsListener_ = TopBarInsets::current().listen([this] { setState(); });
  }
  // The listener captures this, so its handle must be dropped before the state goes away.
  void dispose() override { insetsListener_.reset(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto insets = TopBarInsets::current().value();
    const auto* metrics = ui::MediaQuery::maybeOf(context);
    if (!insets || !metrics) return widget().child;
    // Works on a copy, which keeps the side and bottom insets and leaves the outer MediaQuery
    // unchanged.
    auto data = *metrics;
    data.padding.top = insets->top;
    data.viewPadding.top = insets->top;
    return ui::make<ui::MediaQuery>({.data = data, .child = widget().child});
  }

 private:
  ui::ListenerHandle insetsListener_;
};

}  // namespace

std::unique_ptr<ui::StateBase> NavBarScope::createState() const {
  return std::make_unique<NavBarScopeState>();
}

}  // namespace app
