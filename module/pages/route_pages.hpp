#pragma once

#include <memory>

namespace ui {
class Widget;
class Element;
using BuildContext = Element;
}  // namespace ui

// The page builders of the route table. Pages that later features provide show a placeholder
// until then; each reads its URL from its route arguments under "uri".
namespace app::pages {

using WidgetPtr = std::shared_ptr<const ui::Widget>;

WidgetPtr demoPage(ui::BuildContext& context);
WidgetPtr routePage(ui::BuildContext& context);
WidgetPtr testPage1(ui::BuildContext& context);
WidgetPtr testPage2(ui::BuildContext& context);
WidgetPtr browsingHistoryPage(ui::BuildContext& context);
WidgetPtr groupDownsizingStatsPage(ui::BuildContext& context);
WidgetPtr groupDownSizingInactiveMembersPage(ui::BuildContext& context);
WidgetPtr beansShopAlertPage(ui::BuildContext& context);
WidgetPtr beansSendGiftAlertPage(ui::BuildContext& context);
WidgetPtr beansGadgetShopItemAlertPage(ui::BuildContext& context);
WidgetPtr beansGadgetMinePage(ui::BuildContext& context);
WidgetPtr beansTransPage(ui::BuildContext& context);
WidgetPtr beansGadgetsRecordPage(ui::BuildContext& context);
WidgetPtr fundingCenterPage(ui::BuildContext& context);
WidgetPtr nmbFeatureFundingPage(ui::BuildContext& context);
WidgetPtr nmbRedeemGadgetPage(ui::BuildContext& context);
WidgetPtr beansBuyFeatureAlertPage(ui::BuildContext& context);
WidgetPtr mineFishPage(ui::BuildContext& context);
WidgetPtr beansTransactionEntranceAlertPage(ui::BuildContext& context);
WidgetPtr beansRecycleGadgetAlertPage(ui::BuildContext& context);

}  // namespace app::pages
