/*
 * Fetches one shop or one backpack gadget and shows its purchase or gift confirmation.
 * didChangeDependencies chooses the load from the query, load sends the request and stores the
 * parsed reply through setState, and build turns a reply with exactly one item into the
 * confirmation. Until then, and for a reply with none or several items, the sheet draws an empty
 * box.
 */
#include "module/pages/beans/beans_transaction_entrance.hpp"

#include "module/main/app_globals.hpp"
#include "module/models/beans/beans_shop.hpp"
#include "module/models/beans/gadget.hpp"
#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/beans_shop_item_alert_page.hpp"
#include "module/pages/beans/query_alert_page_state.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/ui/widgets/basic.hpp"

namespace app {
// Keeps this file's state apart from the other beans alerts' in unity builds.
namespace entrance {

class EntranceContentState final : public ui::State<BeansTransactionEntranceAlertContent> {
 public:
  void didChangeDependencies() override {
    const auto& query = widget().query;
    // This method can run many times, so a stored reply or a running load stops it. A failed load
    // leaves neither behind, and the next dependency change tries again.
    if (shop_ || backpack_ || !query || loading_) return;
    const std::string* gadgetId = query->find("gadget_id");
    if (gadgetId && !gadgetId->empty()) {
      loadBackpack();
    } else {
      loadShop();
    }
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto query = widget().query;
    if (shop_ && shop_->item_list.size() == 1) {
      return std::make_shared<const BeansShopItemAlertPage>(BeansShopItemAlertArgs{
          .title = shop_->title,
          .actionName = shop_->action_name,
          .withMsg = shop_->with_msg,
          .beansCount = beansCount_,
          .query = query,
          .showTarget = shop_->show_target,
          .target = shop_->target,
          .shopID = query ? query->value("shop_id").value_or("") : "",
          .item = shop_->item_list.front(),
      });
    }
    // A shop's reply says whether the target is shown; for a gadget the target is always shown.
    if (backpack_ && backpack_->items.size() == 1) {
      return std::make_shared<const BeansShopItemAlertPage>(BeansShopItemAlertArgs{
          .title = backpack_->title,
          .actionName = backpack_->action_name,
          .withMsg = backpack_->with_msg,
          .beansCount = beansCount_,
          .query = query,
          .showTarget = true,
          .target = backpack_->target,
          .gadget = backpack_->items.front(),
      });
    }
    return ui::SizedBox::shrink();
  }

 private:
  // Runs a GET, then `apply` with its "data" while the content is shown. Every field is read
  // before any is stored, so a bad reply changes nothing; the load may run again afterwards.
  template <class Read>
  void load(std::string url, Read read) {
    loading_ = true;
    // The lambda captures nothing and takes everything as parameters: a coroutine's frame keeps
    // its parameters, while captures would die with the lambda object when load returns.
    auto run = [](EntranceContentState* self, std::weak_ptr<const bool> alive, std::string url,
                  channels::Value params, Read read) -> runtime::Future<void> {
      // Held back until loading_ is cleared, so that a failure does not block later loads.
      std::exception_ptr failure;
      try {
        const runtime::Json reply = co_await NMBHttpClient::getRequest(url, std::move(params));
        if (const runtime::Json* data = beansReplyData(reply)) {
          // `read` runs even if the content has gone meanwhile, so it may only parse. Touching the
          // state belongs in the function it returns, which runs after the token check.
          auto apply = read(*data);
          if (auto token = alive.lock(); token && *token) self->setState(apply);
        }
      } catch (...) {
        failure = std::current_exception();
      }
      if (auto token = alive.lock(); token && *token) self->loading_ = false;
      if (failure) std::rethrow_exception(failure);
    };
    (void)run(this, aliveToken(), std::move(url),
              beansRequestParams(widget().query.value_or(runtime::QueryParameters{})),
              std::move(read));
  }

  // Expects a query, which didChangeDependencies has checked. Without a shop_id nothing is
  // requested and the sheet stays empty.
  void loadShop() {
    const std::string* shopId = widget().query->find("shop_id");
    if (!shopId) return;
    load(beansApiUrl({"beanpod", "shop", *shopId}), [this](const runtime::Json& data) {
      // The shop and beans_count must be present or the load fails; a target beside the shop is
      // optional and replaces the shop's own.
      BeansShop shop = BeansShop::fromJson(runtime::json::requiredObject(data, "shop"));
      if (const runtime::Json* target = runtime::json::optionalObject(data, "target")) {
        shop.target = BeansShopTarget::fromJson(*target);
      }
      const std::int64_t count = runtime::json::requiredInt(data, "beans_count");
      return std::function<void()>([this, shop = std::move(shop), count] {
        shop_ = shop;
        beansCount_ = count;
      });
    });
  }

  // The path names no gadget: gadget_id travels with the query that load sends, and the whole of
  // "data" is read as the backpack.
  void loadBackpack() {
    load(beansApiUrl({"beanpod", "gadget", "mine"}), [this](const runtime::Json& data) {
      NMBBackpack backpack = NMBBackpack::fromJson(data);
      return std::function<void()>([this, backpack = std::move(backpack)] {
        beansCount_ = backpack.beans_count;
        backpack_ = backpack;
      });
    });
  }

  std::optional<BeansShop> shop_;
  std::optional<NMBBackpack> backpack_;
  std::int64_t beansCount_ = 0;
  bool loading_ = false;
};

}  // namespace entrance

std::unique_ptr<ui::StateBase> BeansTransactionEntranceAlertPage::createState() const {
  return std::make_unique<QueryAlertPageState<BeansTransactionEntranceAlertPage,
                                              BeansTransactionEntranceAlertContent>>();
}

std::unique_ptr<ui::StateBase> BeansTransactionEntranceAlertContent::createState() const {
  return std::make_unique<entrance::EntranceContentState>();
}

}  // namespace app
