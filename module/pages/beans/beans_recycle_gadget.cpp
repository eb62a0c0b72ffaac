#include "module/pages/beans/beans_recycle_gadget.hpp"

#include "module/main/app_globals.hpp"
#include "module/pages/beans/beans_gadget_item_alert_page.hpp"
#include "module/widgets/alert/nmb_alert_abstract_state.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"

namespace app {
// The entrance sheet's state has the same name in its own scope.
namespace recycle {

class BeansTransactionEntranceAlertPageState final : public ui::State<BeansRecycleGadgetAlertPage>,
                                                     public NMBAlertAbstractState {
 public:
  // The query is read again at every dependency change; the picker follows it.
  void didChangeDependencies() override {
    const auto uri = runtime::Uri::tryParse(routeUriOf(context()));
    setState([&] { query_ = uri ? uri->queryParameters() : runtime::QueryParameters{}; });
  }
  void updateChild(std::shared_ptr<const NMBAlert> alert) override {
    setState([&] { swapped_ = std::move(alert); });
  }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    ui::WidgetPtr child = swapped_;
    if (!child) {
      child = std::make_shared<const BeansRecycleGadgetAlertContent>(
          query_.value_or(runtime::QueryParameters{}));
    }
    return NMBAlertManager::slideTransitionAnimation(child, context);
  }

 private:
  ui::WidgetPtr swapped_;
  std::optional<runtime::QueryParameters> query_;
};

}  // namespace recycle

std::unique_ptr<ui::StateBase> BeansRecycleGadgetAlertPage::createState() const {
  return std::make_unique<recycle::BeansTransactionEntranceAlertPageState>();
}

ui::WidgetPtr BeansRecycleGadgetAlertContent::build(ui::BuildContext&) const {
  // A text given in the URL is used as it stands, the empty one too; the picker checks the
  // callback before it reaches the web page.
  return std::make_shared<const BeansGadgetItemAlertPage>(
      query.value("title").value_or(kDefaultTitle),
      query.value("callback").value_or(BeansGadgetItemAlertContent::kDefaultCallback));
}

}  // namespace app
