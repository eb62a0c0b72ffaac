#include "module/pages/beans/beans_gadget_mine_page.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "module/main/app_globals.hpp"
#include "module/models/beans/gadget.hpp"
#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/beans_gadget_shop_item_alert_page.hpp"
#include "module/pages/beans/beans_list_paging.hpp"
#include "module/pages/beans/beans_manager.hpp"
#include "module/pages/beans/beans_shop_item_cell.hpp"
#include "module/pages/beans/beans_trans_header_widget.hpp"
#include "module/pages/beans/gadget_mine_bottom_tab.hpp"
#include "module/services/event_bus.hpp"
#include "module/services/nmb_brakken_logger.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/services/nmb_toast_manager.hpp"
#include "module/services/page_lifecycle_binding.hpp"
#include "module/services/top_bar_insets.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "module/widgets/navbar/nav_bar_scope.hpp"
#include "module/widgets/navbar/nav_bar_utils.hpp"
#include "module/widgets/navbar/nav_bar_widget.hpp"
#include "module/widgets/refresh/load_on_if_end_in_reach.hpp"
#include "module/widgets/refresh/nmb_refresh_footer.hpp"
#include "platform/refresh/refresh_controller.hpp"
#include "platform/refresh/refresh_view.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/runtime/uri.hpp"
#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/scrolling/primary_scroll_controller.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_grid.hpp"
#include "platform/ui/scrolling/sliver_to_box_adapter.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

using Page = BeansGadgetMinePage;

// The toolkit's margin between a floating button and the end of the page.
constexpr double kFabMargin = 16;

// The top kind of floating-button place: straddling the bottom edge of the bar when there is
// one below the top safe area, else just inside that area.
double topFabOffsetY(double contentTop, double topPadding, double buttonHeight) {
  if (contentTop > topPadding) return contentTop - buttonHeight / 2;
  return topPadding;
}

// The standard top-end place: the margin and the side safe area from the page's end.
double endTopFabOffsetX(double layoutWidth, double endPadding, double buttonWidth) {
  return layoutWidth - kFabMargin - endPadding - buttonWidth;
}

// A top-kind place whose right edge sits at the left edge of the host's trailing area.
class NavBarTrailingTopFabLocation {
 public:
  explicit NavBarTrailingTopFabLocation(double trailing) : trailing_(trailing) {}
  double getOffsetX(double layoutWidth, double buttonWidth) const {
    return layoutWidth - trailing_ - buttonWidth;
  }
  bool operator==(const NavBarTrailingTopFabLocation&) const = default;

 private:
  double trailing_;
};

// The "localized_message" of a server error, as an info toast; anything else shows nothing.
void toastGadgetMineError(const runtime::Json& error) {
  if (!error.is_object()) return;
  const auto it = error.find("localized_message");
  if (it == error.end() || !it->is_string()) return;
  NMBToastManager::showInfo(it->get<std::string>());
}

std::int64_t saturatedSum(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

class GadgetMineState final : public ui::State<BeansGadgetMinePage>, public PageLifecycleObserver {
 public:
  void initState() override {
    // The page, not the component, ends each load.
    refresh_ = std::make_shared<refresh::RefreshController>(false, true);
    eventListener_ = bus().addListener("beansTransactionHandleSuccess", this,
                                       whileMounted([this](const runtime::Json&) {
                                         busy_ = false;
                                         loadNextPage(0);
                                       }));
    insetsListener_ = TopBarInsets::current().listen(whileMounted([this] { setState(); }));
  }

  void didChangeDependencies() override {
    scroll_ = ui::PrimaryScrollController::maybeOf(context());
    if (!gadgets_) (void)askHost();
  }

  void dispose() override {
    eventListener_.reset();
    observerHandle_.reset();
    insetsListener_.reset();
    refresh_->dispose();
    ui::State<BeansGadgetMinePage>::dispose();
  }

  void onPageShow() override {
    PageLifecycleObserver::onPageShow();
    busy_ = false;
    loadNextPage(0);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& colors = NMBColors::current(context);
    ui::WidgetList body{buildHeader()};
    if (beansEnabled_ && !*beansEnabled_) body.push_back(buildNonBeanUsers(colors));
    if (beansEnabled_ && *beansEnabled_) {
      for (auto& part : buildBeansPage(context, colors)) body.push_back(std::move(part));
    }
    auto page = ui::make<ui::Column>(
        {.children = {
             buildAppBar(),
             ui::make<ui::Expanded>({.child = ui::make<ui::Column>({
                                         .crossAxisAlignment = ui::CrossAxisAlignment::start,
                                         .children = std::move(body),
                                     })}),
         }});
    return ui::make<NavBarScope>({
        .child = ui::make<ui::Container>({
            .color = colors.neutral9,
            .child = ui::make<ui::LayoutBuilder>(
                {.builder =
                     [this, page](ui::BuildContext& inner, const ui::BoxConstraints& c) {
                       return withRecyclingEntrance(inner, page, c.maxWidth);
                     }}),
        }),
    });
  }

 private:
  // Both beans questions at once; the list exists once both are answered.
  runtime::Future<void> askHost() {
    if (asking_) co_return;
    asking_ = true;
    const auto alive = aliveToken();
    auto enabledAnswer = BeansManager::getUserBeansEnable();
    auto countAnswer = BeansManager::getUserConvertedBeansCount();
    std::exception_ptr failure;
    bool enabled = false;
    std::int64_t converted = 0;
    try {
      enabled = co_await enabledAnswer;
    } catch (...) {
      failure = std::current_exception();
    }
    try {
      converted = co_await countAnswer;
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    if (auto token = alive.lock(); !token || !*token) co_return;
    asking_ = false;
    // A failed question leaves the list none: the next change of dependencies asks again.
    if (failure) std::rethrow_exception(failure);
    beansEnabled_ = enabled;
    totalAssets_ = converted;
    lastReportedTotal_ = converted;
    setState([&] { gadgets_.emplace(); });
    loadNextPage(0);
  }

  void loadNextPage(std::int64_t offset) {
    // A user the host does not enable still loads: a balance in the reply enables the page.
    if (!beansEnabled_) return;
    start_ = offset;
    // The reply of the request in flight is then for an older offset, and is dropped.
    if (busy_) return;
    runtime::debugPrint(fmt::format("load next page start: {}", offset));
    busy_ = true;
    (void)request(offset);
  }

  static channels::Value pageParams(std::int64_t offset) {
    return channels::Value::map({{"start", offset}, {"count", Page::kPageSize}});
  }

  runtime::Future<void> request(std::int64_t offset) {
    const auto alive = aliveToken();
    auto pending =
        NMBHttpClient::getRequest(beansApiUrl({"beanpod", "gadget", "mine"}), pageParams(offset));
    std::exception_ptr failure;
    runtime::Json reply;
    try {
      reply = co_await pending;
    } catch (...) {
      failure = std::current_exception();
    }
    if (auto token = alive.lock(); !token || !*token) co_return;
    if (failure) {
      // The load is over: the footer must not wait for it, and the next load may go out.
      if (offset == start_) {
        busy_ = false;
        refresh_->finishLoad(refresh::IndicatorResult::fail);
      }
      std::rethrow_exception(failure);
    }
    handleResult(reply, offset);
  }

  void handleResult(const runtime::Json& reply, std::int64_t offset) {
    if (!mounted() || offset != start_) return;
    busy_ = false;
    const runtime::Json* data = runtime::json::field(reply, "data");
    if (!data) {
      if (const runtime::Json* error = runtime::json::field(reply, "error")) {
        toastGadgetMineError(*error);
      }
      finishLoad();
      return;
    }
    NMBBackpack page;
    try {
      page = NMBBackpack::fromJson(*data);
    } catch (...) {
      // The latest reply is unreadable: the load has ended all the same.
      refresh_->finishLoad(refresh::IndicatorResult::fail);
      throw;
    }
    // Labelled with another offset: not the page asked for. It ends the load, which nothing
    // else will.
    if (page.start != start_) {
      finishLoad();
      return;
    }
    setState([&] { apply(offset, std::move(page)); });
    if (totalAssets_ != lastReportedTotal_) {
      lastReportedTotal_ = totalAssets_;
      BeansManager::updateUserConvertedBeansCount(totalAssets_);
    }
    finishLoad();
    // A page too short to fill the grid leaves its end in reach without a scroll.
    if (hasMore_) {
      loadOnIfEndInReach(scroll_, whileMounted([this] {
                           if (hasMore_ && !busy_) loadNextPage(start_);
                         }));
    }
  }

  void apply(std::int64_t offset, NMBBackpack page) {
    beansCount_ = page.beans_count;
    totalAssets_ = saturatedSum(page.beans_count, page.gadget_value);
    gadgetValue_ = page.gadget_value;
    recycleUrl_ = page.recycle_url;
    tipsUrl_ = page.tips_url;
    // A "count" of 0 or less does not move on: it ends the list.
    const beans_list::PageStep step =
        beans_list::stepAfter(offset, page.count, page.total, !page.items.empty());
    start_ = step.nextStart;
    hasMore_ = step.hasMore;
    if (offset == 0) {
      gadgets_->clear();
      serials_.clear();
    }
    for (auto& gadget : page.items) {
      gadgets_->push_back(std::move(gadget));
      serials_.push_back(++lastSerial_);
    }
    empty_ = gadgets_->empty();
    if (page.beans_count > 0) beansEnabled_ = true;
  }

  void finishLoad() {
    // A reload can bring more pages back to a footer that had said there were no more.
    if (hasMore_ && refresh_->footerState().result == refresh::IndicatorResult::noMore) {
      refresh_->resetFooter();
    }
    refresh_->finishLoad(
        hasMore_ ? refresh::IndicatorResult::success : refresh::IndicatorResult::noMore, !hasMore_);
    // Only a grid on the scroll controller can bounce; the notice and the empty view have none.
    if (scroll_ && scroll_->positions().size() == 1) stopScrollingIfBouncing(*scroll_);
  }

  // 300 microseconds, not milliseconds.
  runtime::Future<void> loadMore() {
    if (!hasMore_) {
      // Nothing to load: the footer must not wait for a reply that never comes.
      refresh_->finishLoad(refresh::IndicatorResult::noMore, true);
      co_return;
    }
    const auto alive = aliveToken();
    co_await runtime::delayed(runtime::Duration(300));
    if (auto token = alive.lock(); !token || !*token) co_return;
    loadNextPage(start_);
  }

  void removeExpired(std::uint64_t serial) {
    const auto it = std::find(serials_.begin(), serials_.end(), serial);
    if (it == serials_.end() || !gadgets_) return;
    const auto index = static_cast<std::size_t>(it - serials_.begin());
    if (index >= gadgets_->size()) return;
    setState([&] {
      gadgets_->erase(gadgets_->begin() + static_cast<std::ptrdiff_t>(index));
      serials_.erase(it);
    });
  }

  ui::WidgetPtr buildAppBar() {
    ui::WidgetList actions;
    if (TopBarInsets::current().value()) actions.push_back(ui::make<ui::SizedBox>({.width = 95}));
    return ui::make<NavBarWidget>({
        .title = "",
        .titleWidget = ui::make<ui::Text>(
            "我的背包", ui::TextArgs{.style = NMBTextStyles::h3(ui::Color(0xFFFFFFFF))}),
        .leading = NavBarUtils::buildLeadingback(ui::Color(0xFFFFFFFF)),
        .showSeparator = false,
        .actions = std::move(actions),
        .backgroundColor = Page::kPageColor,
        .lightStatusBar = true,
    });
  }

  ui::WidgetPtr buildHeader() {
    return ui::make<ui::SizedBox>({
        .width = INFINITY,
        .height = BeansTransHeaderWidget::kHeight,
        .child = ui::make<BeansTransHeaderWidget>({
            .totalAssets = totalAssets_,
            .beansCount = beansCount_,
            .gadgetValue = gadgetValue_,
            .pageColor = Page::kPageColor,
            .tipsUrl = tipsUrl_,
        }),
    });
  }

  static ui::WidgetPtr buildNonBeanUsers(const NMBColors& colors) {
    return ui::make<ui::Container>({
        .padding = ui::EdgeInsets::all(12),
        .decoration = ui::BoxDecoration{.color = colors.orangeTint,
                                        .borderRadius = ui::BorderRadius::circular(9)},
        .child = ui::make<ui::Text>(Page::kNoticeText,
                                    ui::TextArgs{.style = NMBTextStyles::p5(colors.orange)}),
    });
  }

  ui::WidgetList buildBeansPage(ui::BuildContext& context, const NMBColors& colors) {
    ui::WidgetList parts{ui::make<gadget_mine::BottomTab>()};
    if (empty_) {
      parts.push_back(ui::make<ui::SizedBox>({
          .width = INFINITY,
          .child = ui::make<ui::Column>({
              .mainAxisSize = ui::MainAxisSize::min,
              .children = {ui::make<ui::SizedBox>({.height = 120}),
                           ui::make<ui::Image>({.image = std::make_shared<ui::AssetImage>(
                                                    "assets/images/ic_empty.png"),
                                                .fit = ui::BoxFit::cover}),
                           ui::make<ui::Text>(
                               Page::kEmptyText,
                               ui::TextArgs{.style = NMBTextStyles::p4(colors.neutral4)})},
          }),
      }));
    } else {
      parts.push_back(ui::make<ui::Expanded>({.child = buildList(context, colors)}));
    }
    return parts;
  }

  ui::WidgetPtr buildList(ui::BuildContext& context, const NMBColors& colors) {
    // The grid as it is now: cells are built lazily, after this build has returned.
    auto gadgets =
        std::make_shared<const std::vector<NMBGadget>>(gadgets_.value_or(std::vector<NMBGadget>{}));
    auto serials = std::make_shared<const std::vector<std::uint64_t>>(serials_);
    const std::size_t n = gadgets->size();
    const int count = static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max()));
    auto cell = [this, gadgets, serials, n, card = colors.neutral8](ui::BuildContext&,
                                                                    int i) -> ui::WidgetPtr {
      if (i < 0 || static_cast<std::size_t>(i) >= gadgets->size()) return nullptr;
      const auto index = static_cast<std::size_t>(i);
      const NMBGadget& gadget = (*gadgets)[index];
      const std::uint64_t serial = (*serials)[index];
      return ui::make<BeansShopItemCell>({
          .key = ui::valueKey(serial),
          .gadget = gadget,
          .itemCount = n,
          .backgroundColor = card,
          .onTap = whileMounted([this, gadget] { openGadgetDetail(gadget); }),
          .onExpired = whileMounted([this, serial] { removeExpired(serial); }),
      });
    };
    auto grid = ui::SliverGrid::builder(
        std::make_shared<ui::SliverGridDelegateWithFixedCrossAxisCount>(
            ui::SliverGridDelegateWithFixedCrossAxisCount::Args{
                .crossAxisCount = BeansShopItemCell::getCrossAxisCount(n),
                .mainAxisSpacing = 10,
                .crossAxisSpacing = 10,
                .childAspectRatio = BeansShopItemCell::getItemCellRatio(context, n),
            }),
        cell, count);
    return ui::make<refresh::RefreshView>({
        .controller = refresh_,
        .footer = std::make_shared<NMBRefreshFooter>(),
        .onLoad = [this, alive = aliveToken()]() -> runtime::Future<void> {
          if (auto token = alive.lock(); !token || !*token) return runtime::Future<void>::value();
          return loadMore();
        },
        .child = ui::make<ui::CustomScrollView>({
            .controller = scroll_,
            .slivers = {ui::make<ui::SliverPadding>({
                .padding = ui::EdgeInsets{15, 12, 15, 15},
                .sliver = grid,
            })},
        }),
    });
  }

  // The page with the recycling entry floating over it: left of the host's trailing area once
  // the host has reported its insets, else at the standard top-end place. It moves at once.
  ui::WidgetPtr withRecyclingEntrance(ui::BuildContext& context, ui::WidgetPtr page, double width) {
    const auto* metrics = ui::MediaQuery::maybeOf(context);
    const double top = metrics ? metrics->padding.top : 0;
    const double end = metrics ? metrics->padding.right : 0;
    const double barBottom = top + NavBarUtils::getNavBarSize().height;
    const double y = topFabOffsetY(barBottom, top, Page::kEntryHeight);
    double x = endTopFabOffsetX(width, end, Page::kEntryWidth);
    if (const auto insets = TopBarInsets::current().value()) {
      x = NavBarTrailingTopFabLocation(insets->trailing).getOffsetX(width, Page::kEntryWidth);
    }
    return ui::make<ui::Stack>({
        .children = {ui::make<ui::Positioned>(
                         {.left = 0, .top = 0, .right = 0, .bottom = 0, .child = std::move(page)}),
                     ui::make<ui::Positioned>({
                         .left = x,
                         .top = y,
                         .width = Page::kEntryWidth,
                         .height = Page::kEntryHeight,
                         .child = buildRecyclingEntrance(),
                     })},
    });
  }

  ui::WidgetPtr buildRecyclingEntrance() {
    return ui::make<ui::GestureDetector>({
        // Only the picture takes taps: the room around it leaves the card's help link free.
        .onTap = [this] { openRecycling(); },
        .child = ui::make<ui::Padding>({
            .padding = ui::EdgeInsets{0, 0, 15, 24},
            .child = ui::make<ui::Image>({.image = std::make_shared<ui::AssetImage>(
                                              "assets/images/ic_recycling_entrance.png"),
                                          .width = 80,
                                          .height = 44,
                                          .fit = ui::BoxFit::fill}),
        }),
    });
  }

  void openRecycling() {
    (void)URLRouter::routeURL(recycleUrl_.value_or(""), true);
    // From now on the page reloads whenever the host shows it again.
    if (!observerHandle_) observerHandle_ = PageLifecycleBinding::addObserver(*this);
    NMBBrakkenLogger::logger("click_recycle_gift");
  }

  std::optional<bool> beansEnabled_;
  bool empty_ = false;
  std::optional<std::vector<NMBGadget>> gadgets_;
  // One per gadget, for the cells' keys: a cell keeps its count-down with its gadget.
  std::vector<std::uint64_t> serials_;
  std::uint64_t lastSerial_ = 0;
  // The detail opens as a sheet over the page, with the page's query and balance.
  void openGadgetDetail(const NMBGadget& gadget) {
    const auto uri = runtime::Uri::tryParse(routeUriOf(context()));
    NMBAlertManager::show(
        context(),
        std::make_shared<const BeansGadgetShopItemAlertPage>(BeansGadgetShopItemAlertArgs{
            .query = uri ? uri->queryParameters() : runtime::QueryParameters{},
            .beansCount = beansCount_,
            .gadget = gadget,
            .gadgetId = {},
        }));
  }

  std::int64_t beansCount_ = 0;
  std::int64_t totalAssets_ = 0;
  std::int64_t lastReportedTotal_ = 0;
  std::int64_t gadgetValue_ = 0;
  std::optional<std::string> recycleUrl_;
  std::optional<std::string> tipsUrl_;
  std::int64_t start_ = 0;
  bool hasMore_ = false;
  bool busy_ = false;
  bool asking_ = false;
  std::shared_ptr<refresh::RefreshController> refresh_;
  std::shared_ptr<ui::ScrollController> scroll_;
  ui::ListenerHandle eventListener_;
  ui::ListenerHandle observerHandle_;
  ui::ListenerHandle insetsListener_;
};

}  // namespace

std::unique_ptr<ui::StateBase> BeansGadgetMinePage::createState() const {
  return std::make_unique<GadgetMineState>();
}

}  // namespace app
