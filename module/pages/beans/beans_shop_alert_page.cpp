/*
 * Loads one beans shop by the id in its URL and draws it as a sheet. The page state parses the URL
 * and hands the id and query parameters to the content state, which requests the shop, stores the
 * reply in one setState and builds from those fields: the gift chooser, a single item's
 * confirmation, an empty box while loading, or the item grid. A tap on a cell stores that item,
 * and the next build shows its confirmation. The hint event runs the same load again, so balance
 * and items are replaced in place while the sheet stays open.
 */
#include "module/pages/beans/beans_shop_alert_page.hpp"

#include <algorithm>

#include "module/main/app_globals.hpp"
#include "module/models/beans/beans_hint.hpp"
#include "module/models/beans/beans_shop.hpp"
#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/beans_gadget_shop_alert_page.hpp"
#include "module/pages/beans/beans_manager.hpp"
#include "module/pages/beans/beans_shop_header_widget.hpp"
#include "module/pages/beans/beans_shop_item_alert_page.hpp"
#include "module/pages/beans/beans_shop_item_cell.hpp"
#include "module/services/event_bus.hpp"
#include "module/services/nmb_brakken_logger.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_grid_delegate.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/key.hpp"

namespace app {
namespace {

class ShopPageState final : public ui::State<BeansShopAlertPage>, public NMBAlertAbstractState {
 public:
  void initState() override {
    NMBBrakkenLogger::logger("beanpod_item_list_exposed",
                             channels::Value::map({{"source", "celebrity_greeting"}}));
  }
  void didChangeDependencies() override {
    // A successful parse sets query_, even to an empty parameter list, so later dependency changes
    // stop here. After a failed parse both fields are still unset and the next change tries again.
    if (!shopId_.empty() || query_) return;
    const std::string url = widget().shopUrl ? *widget().shopUrl : routeUriOf(context());
    // A URL that does not parse opens an empty sheet.
    const auto uri = runtime::Uri::tryParse(url);
    if (!uri) return;
    const auto segments = uri->pathSegments();
    setState([&] {
      // The id is the second path segment: the path /a/42/b gives "42", while /a gives an empty
      // id, with which the content state does not start its first load.
      shopId_ = segments.size() >= 2 ? segments[1] : std::string();
      query_ = uri->queryParameters();
    });
  }
  void updateChild(std::shared_ptr<const NMBAlert> alert) override {
    setState([&] { child_ = std::move(alert); });
  }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    // An alert handed to updateChild takes the place of the shop; a null one brings the shop
    // content back.
    ui::WidgetPtr child = child_;
    if (!child) child = std::make_shared<const BeansShopAlertContent>(shopId_, query_);
    return NMBAlertManager::slideTransitionAnimation(child, context);
  }

 private:
  std::string shopId_;
  std::optional<runtime::QueryParameters> query_;
  ui::WidgetPtr child_;
};

class ShopContentState final : public ui::State<BeansShopAlertContent> {
 public:
  void initState() override {
    // The event reloads even when a shop is already shown, whereas didChangeDependencies loads
    // just while shop_ is unset. whileMounted guards the callback's use of this.
    hintListener_ = bus().addListener("beansHintExist", this,
                                      whileMounted([this](const runtime::Json&) { load(); }));
  }
  void dispose() override { hintListener_.reset(); }
  void didChangeDependencies() override {
    if (!widget().shopId.empty() && !shop_) load();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // The backpack is tested before the automatic redirect, so a shop with both flags opens as the
    // chooser.
    if (shop_ && shop_->show_backpack) {
      return std::make_shared<const BeansGadgetShopAlertPage>(BeansGadgetShopArgs{
          .shop = shop_,
          .beansCount = beansCount_,
          .tabs = tabs_,
          .query = widget().query.value_or(runtime::QueryParameters{}),
      });
    }
    // Exactly one item is needed: with none or several, auto_redirect has no effect and the grid
    // is shown. Passing true keeps the item page from pushing a page-tracking entry of its own.
    if (shop_ && shop_->auto_redirect && shop_->item_list.size() == 1) {
      return confirmation(shop_->item_list.front(), true);
    }
    ui::WidgetPtr body;
    if (!shop_) {
      body = ui::SizedBox::shrink();
    } else if (tapped_) {
      body = confirmation(*tapped_, false);
    } else {
      body = NMBAlert::alertContent(
          shopColumn(context), context, NMBAlertHeightType::fit,
          {.actionsContent = NMBAlert::actionsWidget(
               context, {ui::make<NMBAlertCancelAction>({.title = "取消", .enabled = true})},
               false)});
    }
    // The key changes from 0 to 1 when an item is tapped, so the confirmation counts as a new
    // subtree and not as an update of the grid. The empty box and the grid share key 0.
    return NMBAlertManager::slideTransitionAnimation(
        ui::make<ui::KeyedSubtree>({.key = ui::valueKey(tapped_ ? 1 : 0), .child = body}), context);
  }

 private:
  void load() {
    // The coroutine lambda captures nothing: its closure is a local of load() and is gone once
    // load() returns, while parameters are copied into the coroutine frame and outlive the
    // suspension.
    auto request = [](ShopContentState* self, std::weak_ptr<const bool> alive, std::string url,
                      channels::Value params) -> runtime::Future<void> {
      const runtime::Json reply = co_await NMBHttpClient::getRequest(url, std::move(params));
      const runtime::Json* data = beansReplyData(reply);
      if (!data) co_return;
      BeansShop shop = BeansShop::fromJson(runtime::json::requiredObject(*data, "shop"));
      if (const runtime::Json* target = runtime::json::optionalObject(*data, "target")) {
        shop.target = BeansShopTarget::fromJson(*target);
      }
      std::optional<BeansHint> hint;
      if (const runtime::Json* h = runtime::json::optionalObject(*data, "hint")) {
        hint = BeansHint::fromJson(*h);
      }
      // Read whole before anything is stored: a bad reply changes nothing.
      const std::int64_t count = runtime::json::requiredInt(*data, "beans_count");
      // The state may have been disposed during the request, so self is not touched before the
      // alive token is checked.
      if (auto token = alive.lock(); !token || !*token) co_return;
      self->setState([&] {
        self->hint_ = std::move(hint);
        // The tabs read category_name and show_backpack, so they are built before shop is moved
        // from. With a backpack its tab goes in front of the category; otherwise the category
        // stands alone.
        self->tabs_ = {TabData{shop.category_name, "0"}};
        if (shop.show_backpack) self->tabs_.insert(self->tabs_.begin(), TabData{"我的背包", "1"});
        self->shop_ = std::move(shop);
        self->beansCount_ = count;
      });
    };
    (void)request(this, aliveToken(), beansApiUrl({"beanpod", "shop", widget().shopId}),
                  beansRequestParams(widget().query.value_or(runtime::QueryParameters{})));
  }

  // Reads shop_ without a test, so callers check it first. Balance and hint come from the latest
  // load, which means that a reload also refreshes a confirmation that is already open.
  ui::WidgetPtr confirmation(const BeansShopItem& item, bool autoRedirect) {
    return std::make_shared<const BeansShopItemAlertPage>(BeansShopItemAlertArgs{
        .title = shop_->title,
        .actionName = shop_->action_name,
        .withMsg = shop_->with_msg,
        .beansCount = beansCount_,
        .query = widget().query,
        .showTarget = shop_->show_target,
        .target = shop_->target,
        .shopID = widget().shopId,
        .item = item,
        .isAutoRedirect = autoRedirect,
        .beansHint = hint_,
    });
  }

  ui::WidgetPtr shopColumn(ui::BuildContext& context) {
    // The grid may use what the header and the action bar leave. The clamp keeps the limit at zero
    // on a very low screen, where the difference would be negative.
    const double maxHeight = std::max(
        0.0, BeansManager::getAlertContentHeight() - NMBAlert::actionsContentHeight() - 74.5);
    return ui::make<ui::Column>({
        .mainAxisSize = ui::MainAxisSize::min,
        .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
        .children = {ui::make<BeansShopHeaderWidget>({
                         .title = shop_->title,
                         .beansCount = beansCount_,
                         .recipientMode = false,
                         .target = shop_->target,
                     }),
                     ui::make<ui::SizedBox>({.height = 15}),
                     ui::make<ui::Padding>({
                         .padding = ui::EdgeInsets::symmetric(15),
                         .child = ui::make<ui::ConstrainedBox>({
                             .constraints = ui::BoxConstraints(0, INFINITY, 0, maxHeight),
                             .child = grid(context),
                         }),
                     })},
    });
  }

  ui::WidgetPtr grid(ui::BuildContext& context) {
    const std::size_t n = shop_->item_list.size();
    ui::WidgetList cells;
    for (const BeansShopItem& item : shop_->item_list) {
      // onTap holds its own copy of the item, because a reload replaces shop_ and with it the list
      // that the loop variable refers to.
      cells.push_back(ui::make<BeansShopItemCell>({
          .item = item,
          .itemCount = n,
          .onTap = whileMounted([this, item] {
            NMBBrakkenLogger::logger("beanpod_item_clicked",
                                     channels::Value::map({{"item_type", item.name}}));
            setState([&] { tapped_ = item; });
          }),
      }));
    }
    // The item count decides both the number of columns and the cell ratio, so both helpers must
    // get the same n. shrinkWrap lets a short list make the sheet lower, and a longer one scrolls
    // inside maxHeight.
    return ui::make<ui::GridView>({
        .shrinkWrap = true,
        .padding = ui::EdgeInsets::zero(),
        .gridDelegate = std::make_shared<ui::SliverGridDelegateWithFixedCrossAxisCount>(
            ui::SliverGridDelegateWithFixedCrossAxisCount::Args{
                .crossAxisCount = BeansShopItemCell::getCrossAxisCount(n),
                .mainAxisSpacing = 10,
                .crossAxisSpacing = 10,
                .childAspectRatio = BeansShopItemCell::getItemCellRatio(context, n),
            }),
        .children = std::move(cells),
    });
  }

  ui::ListenerHandle hintListener_;
  // Unset until the first complete reply; a later reply without data leaves the earlier shop in
  // place.
  std::optional<BeansShop> shop_;
  std::int64_t beansCount_ = 0;
  // A copy of the tapped item, so it survives a reload that no longer lists it. Once set, it stays
  // set for the life of the state.
  std::optional<BeansShopItem> tapped_;
  std::optional<BeansHint> hint_;
  std::vector<TabData> tabs_;
};

}  // namespace

std::unique_ptr<ui::StateBase> BeansShopAlertPage::createState() const {
  return std::make_unique<ShopPageState>();
}

std::unique_ptr<ui::StateBase> BeansShopAlertContent::createState() const {
  return std::make_unique<ShopContentState>();
}

}  // namespace app
