#include "module/utils/router/routes.hpp"

#include <mutex>
#include <optional>

#include "config/build_settings.hpp"
#include "module/pages/route_pages.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/reg_exp.hpp"

namespace app {
namespace {

std::vector<RouteData> makeRoutes() {
  // The host goes into the patterns unescaped, as the table has always had it.
  const std::string h(settings::kAppUrlHost);
  const std::string app = "tavlin://" + h;
  const std::string internal = "tavlin.internal://" + h;
  const std::string either = "tavlin(.internal)?://" + h;
  return {
      {app + "/quilla_demo[/]?.*", "/quilla_demo", pages::demoPage},
      {app + "/quilla/route[/]?.*", "/route", pages::routePage},
      {app + "/quilla/page1[/]?.*", "/page1", pages::testPage1},
      {app + "/quilla/page2[/]?.*", "/page2", pages::testPage2},
      {app + "/mine/browser_history[/]?.*", "/browsing_history", pages::browsingHistoryPage},
      {app + "/group/(\\w+)/downsizing/stats[/]?.*", "/downsizing_stats",
       pages::groupDownsizingStatsPage},
      {app + "/group/(\\w+)/downsizing/inactive_member[/]?.*", "/inactive_member",
       pages::groupDownSizingInactiveMembersPage},
      {internal + "/beanshop/(\\w+)[/]?.*", "/beans_shop_alert", pages::beansShopAlertPage},
      {internal + "/mine/beans/send_gift[/]?.*", "/send_gift_alert", pages::beansSendGiftAlertPage},
      {either + "/beans/gadget/(\\d+)[/]?.*", "/beans_gadget_shop_item_alert",
       pages::beansGadgetShopItemAlertPage},
      {either + "/mine/beans/gadget_mine[/]?.*", "/beans_gadget_mine", pages::beansGadgetMinePage},
      {either + "/mine/beans/transactions[/]?.*", "/beans_transactions", pages::beansTransPage},
      {either + "/mine/beans/gadgets_record[/]?.*", "/gadgets_record",
       pages::beansGadgetsRecordPage},
      {app + "/group/(\\w+)/feature_funding/items[/]?.*", "/group_funding_items",
       pages::fundingCenterPage},
      {app + "/group/(\\w+)/feature_funding/detail[/]?.*", "/feature_funding",
       pages::nmbFeatureFundingPage},
      {internal + "/redeem_gadget/(\\w+)[/]?.*", "/exchange_gadget_alert",
       pages::nmbRedeemGadgetPage},
      {app + "/buy_feature[/]?.*", "/beans_buy_feature_alert", pages::beansBuyFeatureAlertPage},
      {app + "/tidewisp/owner_fish[/]?.*", "/tidewisp_owner_fish", pages::mineFishPage},
      {app + "/beans/transaction/entrance[/]?.*", "/transaction_entrance_alert",
       pages::beansTransactionEntranceAlertPage},
      {app + "/mine/beans/recycle_gadget[/]?.*", "/recycle_gadget_alert",
       pages::beansRecycleGadgetAlertPage},
  };
}

}  // namespace

const std::vector<RouteData>& routes() {
  static const std::vector<RouteData> table = makeRoutes();
  return table;
}

// The table never changes, so each pattern is compiled once, the first time a URL is tried
// against it: a start resolves its initial URL against the rows up to its own, not all of them.
namespace {

class Expressions {
 public:
  Expressions() : rows_(routes().size()) {}

  const runtime::RegExp& at(std::size_t i) const {
    Row& row = rows_[i];
    // Multi-line: a match may also begin at the start of any line of the text.
    std::call_once(row.once, [&] { row.compiled.emplace("^" + routes()[i].url, true); });
    return *row.compiled;
  }

 private:
  struct Row {
    std::once_flag once;
    std::optional<runtime::RegExp> compiled;
  };
  mutable std::vector<Row> rows_;
};

const Expressions& expressions() {
  static const Expressions compiled;
  return compiled;
}

}  // namespace

std::optional<std::string> getPageFromUri(const std::string& uri) {
  const auto& table = routes();
  const auto& compiled = expressions();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& row = table[i];
    try {
      if (compiled.at(i).hasMatch(uri)) return row.name;
    } catch (const runtime::RegExpLimitError& e) {
      runtime::debugPrint("route match gave up on " + row.name + ": " + e.toString());
    }
  }
  return std::nullopt;
}

const PageBuilder* builderForName(const std::string& name) {
  for (const auto& row : routes()) {
    if (row.name == name) return &row.builder;
  }
  return nullptr;
}

}  // namespace app
