#pragma once

#include <memory>
#include <optional>

#include "module/main/app_globals.hpp"
#include "module/widgets/alert/nmb_alert.hpp"
#include "module/widgets/alert/nmb_alert_abstract_state.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "platform/runtime/uri.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The state of a beans alert page that reads its route's query once and slides in `Content`
// made from it (none until the dependencies are there; empty for a URL that does not parse), or
// the alert that replaced it in place.
template <class Page, class Content>
class QueryAlertPageState final : public ui::State<Page>, public NMBAlertAbstractState {
 public:
  void didChangeDependencies() override {
    if (query_) return;
    const auto uri = runtime::Uri::tryParse(routeUriOf(this->context()));
    this->setState([&] { query_ = uri ? uri->queryParameters() : runtime::QueryParameters{}; });
  }
  void updateChild(std::shared_ptr<const NMBAlert> alert) override {
    this->setState([&] { swapped_ = std::move(alert); });
  }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    ui::WidgetPtr child = swapped_;
    if (!child) child = std::make_shared<const Content>(query_);
    return NMBAlertManager::slideTransitionAnimation(child, context);
  }

 private:
  std::optional<runtime::QueryParameters> query_;
  ui::WidgetPtr swapped_;
};

}  // namespace app
