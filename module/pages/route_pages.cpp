/*
 * Turns each route's builder call into a new page widget, so the route table can name pages
 * without including their headers. The builders share one signature and ignore the context:
 * nothing from the route is passed to a constructor. No state is kept here, so two calls give two
 * separate widgets. The page headers are needed in this file because converting a pointer to a
 * page into a WidgetPtr requires the complete page type.
 */
#include "module/pages/route_pages.hpp"

#include "module/pages/beans/beans_buy_feature_alert_page.hpp"
#include "module/pages/beans/beans_gadget_mine_page.hpp"
#include "module/pages/beans/beans_gadget_shop_item_alert_page.hpp"
#include "module/pages/beans/beans_gadgets_record.hpp"
#include "module/pages/beans/beans_recycle_gadget.hpp"
#include "module/pages/beans/beans_send_gift.hpp"
#include "module/pages/beans/beans_shop_alert_page.hpp"
#include "module/pages/beans/beans_transaction_entrance.hpp"
#include "module/pages/beans/beans_transactions.hpp"
#include "module/pages/beans/nmb_redeem_gadget_page.hpp"
#include "module/pages/demos/demo_page.hpp"
#include "module/pages/demos/route_page.hpp"
#include "module/pages/demos/test_page1.hpp"
#include "module/pages/demos/test_page2.hpp"
#include "module/pages/group/group_pages.hpp"
#include "module/pages/history/browsing_history_page.hpp"
#include "platform/ui/widgets/widget.hpp"

namespace app::pages {
WidgetPtr demoPage(ui::BuildContext&) { return ui::make<DemoPage>(); }
WidgetPtr routePage(ui::BuildContext&) { return ui::make<RoutePage>(); }
WidgetPtr testPage1(ui::BuildContext&) { return ui::make<TestPage1>(); }
WidgetPtr testPage2(ui::BuildContext&) { return ui::make<TestPage2>(); }
WidgetPtr browsingHistoryPage(ui::BuildContext&) { return ui::make<BrowsingHistoryPage>(); }
WidgetPtr groupDownsizingStatsPage(ui::BuildContext&) {
  return ui::make<GroupDownsizingStatsPage>();
}
// The capital S in "DownSizing" differs from the stats builder above. Both spellings must match
// the header exactly: a changed one would define a new function and leave the declared one without
// a body.
WidgetPtr groupDownSizingInactiveMembersPage(ui::BuildContext&) {
  return ui::make<GroupDownSizingInactiveMembersPage>();
}
// An alert page is returned like any other page: nothing in the widget pointer tells the caller
// that it is an alert, so that has to be known outside these builders.
WidgetPtr beansShopAlertPage(ui::BuildContext&) { return ui::make<BeansShopAlertPage>(); }
WidgetPtr beansSendGiftAlertPage(ui::BuildContext&) { return ui::make<BeansSendGiftAlertPage>(); }
WidgetPtr beansGadgetShopItemAlertPage(ui::BuildContext&) {
  return ui::make<BeansGadgetShopItemAlertPage>();
}
WidgetPtr beansGadgetMinePage(ui::BuildContext&) { return ui::make<BeansGadgetMinePage>(); }
WidgetPtr beansTransPage(ui::BuildContext&) { return ui::make<BeansTransPage>(); }
WidgetPtr beansGadgetsRecordPage(ui::BuildContext&) { return ui::make<BeansGadgetsRecordPage>(); }
WidgetPtr fundingCenterPage(ui::BuildContext&) { return ui::make<FundingCenterPage>(); }
WidgetPtr nmbFeatureFundingPage(ui::BuildContext&) { return ui::make<NMBFeatureFundingPage>(); }
WidgetPtr nmbRedeemGadgetPage(ui::BuildContext&) { return ui::make<NMBRedeemGadgetPage>(); }
WidgetPtr beansBuyFeatureAlertPage(ui::BuildContext&) {
  return ui::make<BeansBuyFeatureAlertPage>();
}
WidgetPtr mineFishPage(ui::BuildContext&) { return ui::make<MineFishPage>(); }
WidgetPtr beansTransactionEntranceAlertPage(ui::BuildContext&) {
  return ui::make<BeansTransactionEntranceAlertPage>();
}
WidgetPtr beansRecycleGadgetAlertPage(ui::BuildContext&) {
  return ui::make<BeansRecycleGadgetAlertPage>();
}

}  // namespace app::pages
