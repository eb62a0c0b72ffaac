#include "module/pages/beans/beans_gadget_item_alert_page.hpp"

#include <algorithm>

#include "module/models/beans/gadget.hpp"
#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/beans_manager.hpp"
#include "module/pages/beans/beans_shop_item_cell.hpp"
#include "module/services/event_bus.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/services/nmb_toast_manager.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/alert/nmb_alert_abstract_state.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "module/widgets/refresh/load_on_if_end_in_reach.hpp"
#include "module/widgets/refresh/nmb_refresh_footer.hpp"
#include "platform/refresh/refresh_controller.hpp"
#include "platform/refresh/refresh_view.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/runtime/text.hpp"
#include "platform/ui/scrolling/primary_scroll_controller.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_grid_delegate.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
// Keeps this file's states apart from the other beans alerts' in unity builds.
namespace gadget_picker {

// A name of the web page's language, in any script: a Unicode identifier start (or "$", "_")
// followed by identifier characters (or "$" and the zero-width joiners).
bool isNamePart(char32_t c, bool first) {
  if (c == U'$' || c == U'_') return true;
  if (first) return runtime::isIdStart(c);
  return runtime::isIdContinue(c) || c == U'\u200C' || c == U'\u200D';
}

// Names joined by "."; anything else (a call, a statement, an empty name) is no function name.
bool isDottedIdentifier(const std::string& text) {
  if (!runtime::isValidUtf8(text)) return false;
  bool first = true;
  for (const char32_t c : runtime::codePoints(text)) {
    if (c == U'.') {
      if (first) return false;  // an empty name
      first = true;
      continue;
    }
    if (!isNamePart(c, first)) return false;
    first = false;
  }
  return !first;
}

class PickerPageState final : public ui::State<BeansGadgetItemAlertPage>,
                              public NMBAlertAbstractState {
 public:
  void updateChild(std::shared_ptr<const NMBAlert> alert) override {
    setState([&] { swapped_ = std::move(alert); });
  }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    ui::WidgetPtr child = swapped_;
    if (!child) {
      child =
          std::make_shared<const BeansGadgetItemAlertContent>(widget().title, widget().callback);
    }
    return NMBAlertManager::slideTransitionAnimation(child, context);
  }

 private:
  ui::WidgetPtr swapped_;
};

class PickerContentState final : public ui::State<BeansGadgetItemAlertContent> {
 public:
  void initState() override {
    // The sheet finishes each load itself.
    refresh_ = std::make_shared<refresh::RefreshController>(false, true);
  }
  void dispose() override { refresh_->dispose(); }

  // Every dependency change starts the list again from its first page.
  void didChangeDependencies() override {
    scroll_ = ui::PrimaryScrollController::maybeOf(context());
    setState([&] { gadgets_.clear(); });
    loadNextPage(0);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const ui::WidgetList actions{
        ui::make<NMBAlertCancelAction>({.title = "取消", .enabled = true})};
    return NMBAlert::alertContent(
        box(context), context, NMBAlertHeightType::fit,
        {.actionsContent = NMBAlert::actionsWidget(context, actions, false)});
  }

 private:
  // One gadget of the list, with a number of its own so that a cell keeps its state (its
  // count-down) with its gadget when gadgets before it leave the list.
  struct Entry {
    std::uint64_t serial;
    NMBGadget gadget;
  };

  // Only one page is asked for at a time: a request while one is in flight only moves the
  // expected start, which that reply then asks for when it turns out not to be it.
  void loadNextPage(std::int64_t start) {
    start_ = start;
    if (busy_) return;
    busy_ = true;
    auto request = [](PickerContentState* self, std::weak_ptr<const bool> alive, std::string url,
                      channels::Value params, std::int64_t start) -> runtime::Future<void> {
      std::exception_ptr failure;
      try {
        const runtime::Json reply = co_await NMBHttpClient::getRequest(url, std::move(params));
        if (auto token = alive.lock(); !token || !*token) co_return;
        self->handleResult(reply, start);
      } catch (...) {
        failure = std::current_exception();
      }
      if (!failure) co_return;
      // The load has ended: the list may be asked again and the footer must not wait.
      if (auto token = alive.lock(); token && *token) {
        self->busy_ = false;
        self->refresh_->finishLoad(refresh::IndicatorResult::fail);
      }
      std::rethrow_exception(failure);
    };
    (void)request(this, aliveToken(), beansApiUrl({"beanpod", "gadget", "mine"}),
                  channels::Value::map({{"start", start},
                                        {"count", BeansGadgetItemAlertContent::kPageSize},
                                        {"sort", "recycle"}}),
                  start);
  }

  void handleResult(const runtime::Json& reply, std::int64_t start) {
    if (start != start_) {
      // Overtaken by a newer request that was not sent while this one was out.
      busy_ = false;
      loadNextPage(start_);
      return;
    }
    busy_ = false;
    if (const runtime::Json* data = runtime::json::field(reply, "data")) {
      NMBBackpack page = NMBBackpack::fromJson(runtime::json::asObject(*data, "\"data\""));
      // A page the server labels with another start is not the one asked for.
      if (page.start == start) {
        setState([&] { apply(start, std::move(page)); });
        // A page too short to fill the grid leaves its end in reach without a scroll.
        if (hasMore_) {
          loadOnIfEndInReach(scroll_, whileMounted([this] {
                               if (hasMore_ && !busy_) loadNextPage(start_);
                             }));
        }
      }
    } else if (const runtime::Json* error = runtime::json::field(reply, "error")) {
      const auto message = runtime::json::optionalText(runtime::json::asObject(*error, "\"error\""),
                                                       "localized_message");
      if (message) NMBToastManager::showInfo(*message);
    }
    finishFooter(start == 0);
  }

  void apply(std::int64_t start, NMBBackpack page) {
    std::int64_t next = 0;
    const bool advances = page.count > 0 && !__builtin_add_overflow(start, page.count, &next);
    if (advances) start_ = next;
    hasMore_ = advances && next < page.total && !page.items.empty();
    if (start == 0) gadgets_.clear();
    for (auto& gadget : page.items) gadgets_.push_back({nextSerial_++, std::move(gadget)});
  }

  void finishFooter(bool firstPage) {
    // A list read again from its start can load more again, even after it said "no more".
    if (firstPage && hasMore_) refresh_->resetFooter();
    refresh_->finishLoad(
        hasMore_ ? refresh::IndicatorResult::success : refresh::IndicatorResult::noMore, !hasMore_);
    if (scroll_ && scroll_->positions().size() == 1) stopScrollingIfBouncing(*scroll_);
  }

  runtime::Future<void> loadMore() {
    if (busy_) {
      // The reply on its way finishes the footer.
    } else if (hasMore_) {
      loadNextPage(start_);
    } else {
      refresh_->finishLoad(refresh::IndicatorResult::noMore, true);
    }
    return runtime::Future<void>::value();
  }

  void pick(std::uint64_t serial) {
    // The sheet is on its way out after the first pick.
    if (picked_) return;
    const auto it = findEntry(serial);
    if (it == gadgets_.end()) return;
    picked_ = true;
    runtime::Json args = runtime::Json::object();
    args["callback"] = BeansGadgetItemAlertContent::eventCallback(widget().callback);
    args["data"] = it->gadget.toJson();
    bus().sendEvent("EventCallback", args, true);
    URLRouter::closePage();
  }

  void expired(std::uint64_t serial) {
    const auto it = findEntry(serial);
    if (it != gadgets_.end()) setState([&] { gadgets_.erase(it); });
  }

  std::vector<Entry>::iterator findEntry(std::uint64_t serial) {
    return std::find_if(gadgets_.begin(), gadgets_.end(),
                        [serial](const Entry& e) { return e.serial == serial; });
  }

  ui::WidgetPtr box(ui::BuildContext& context) {
    const auto& colors = NMBColors::current(context);
    const double height =
        BeansManager::getAlertContentHeight() - NMBAlert::actionsContentHeight() - 40;
    return ui::make<ui::Container>({
        .color = colors.neutral8,
        .height = std::max(0.0, height),
        .child = ui::make<ui::Column>({
            .crossAxisAlignment = ui::CrossAxisAlignment::start,
            .children = {ui::make<ui::Padding>({
                             .padding = ui::EdgeInsets{15, 15, 0, 0},
                             .child = ui::make<ui::Text>(
                                 widget().title,
                                 ui::TextArgs{.style = NMBTextStyles::p4(colors.neutral1)}),
                         }),
                         ui::make<ui::Container>({
                             .color = colors.neutral6,
                             .height = 0.5,
                             .margin = ui::EdgeInsets{15, 15, 15, 0},
                         }),
                         ui::make<ui::Expanded>({.child = list(context)})},
        }),
    });
  }

  ui::WidgetPtr list(ui::BuildContext& context) {
    const auto& colors = NMBColors::current(context);
    const std::size_t n = gadgets_.size();
    return ui::make<refresh::RefreshView>({
        .controller = refresh_,
        .footer = std::make_shared<NMBRefreshFooter>(),
        .onLoad = [this] { return loadMore(); },
        .child = ui::GridView::builder({
            .controller = scroll_,
            .shrinkWrap = true,
            .padding = ui::EdgeInsets::all(15),
            .gridDelegate = std::make_shared<ui::SliverGridDelegateWithFixedCrossAxisCount>(
                ui::SliverGridDelegateWithFixedCrossAxisCount::Args{
                    .crossAxisCount = BeansShopItemCell::getCrossAxisCount(n),
                    .mainAxisSpacing = 10,
                    .crossAxisSpacing = 10,
                    .childAspectRatio = BeansShopItemCell::getItemCellRatio(context, n),
                }),
            .itemBuilder = [this, n, background = colors.neutral9](ui::BuildContext&,
                                                                   int index) -> ui::WidgetPtr {
              const Entry& entry = gadgets_[static_cast<std::size_t>(index)];
              const std::uint64_t serial = entry.serial;
              return ui::make<BeansShopItemCell>({
                  .key = ui::valueKey(serial),
                  .gadget = entry.gadget,
                  .itemCount = n,
                  .backgroundColor = background,
                  .onTap = whileMounted([this, serial] { pick(serial); }),
                  .onExpired = whileMounted([this, serial] { expired(serial); }),
              });
            },
            .itemCount = static_cast<int>(std::min<std::size_t>(n, INT32_MAX)),
        }),
    });
  }

  std::shared_ptr<refresh::RefreshController> refresh_;
  std::shared_ptr<ui::ScrollController> scroll_;
  std::vector<Entry> gadgets_;
  std::uint64_t nextSerial_ = 0;
  std::int64_t start_ = 0;
  bool busy_ = false;
  bool hasMore_ = false;
  bool picked_ = false;
};

}  // namespace gadget_picker

std::string BeansGadgetItemAlertContent::eventCallback(const std::string& callback) {
  return "window." +
         (gadget_picker::isDottedIdentifier(callback) ? callback : std::string(kDefaultCallback));
}

std::unique_ptr<ui::StateBase> BeansGadgetItemAlertPage::createState() const {
  return std::make_unique<gadget_picker::PickerPageState>();
}

std::unique_ptr<ui::StateBase> BeansGadgetItemAlertContent::createState() const {
  return std::make_unique<gadget_picker::PickerContentState>();
}

}  // namespace app
