/*
 * Shows the ledger of beans as a paged list under three tabs, with pull to refresh and a loading
 * footer. askHost first learns whether beans are enabled, then loads the first page. A refresh
 * loads from offset 0 and the footer from start_, both through loadNextPage, whose reply goes to
 * handleResult and from there to applyPage or rejected. tab_ and start_ name the latest request,
 * and shown_ keeps what belongs to the entries on screen, so late replies can be dropped and
 * failed ones undone.
 */
#include "module/pages/beans/beans_transactions.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "config/build_settings.hpp"
#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/beans_list_paging.hpp"
#include "module/pages/beans/beans_manager.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/times.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/navbar/nav_bar_scope.hpp"
#include "module/widgets/navbar/nav_bar_utils.hpp"
#include "module/widgets/navbar/nav_bar_widget.hpp"
#include "module/widgets/refresh/nmb_refresh_footer.hpp"
#include "module/widgets/refresh/nmb_refresh_header.hpp"
#include "platform/refresh/footer_locator.hpp"
#include "platform/refresh/header_locator.hpp"
#include "platform/refresh/refresh_view.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/runtime/uri.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/scrolling/primary_scroll_controller.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/scrollbar.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/scrolling/sliver_persistent_header.hpp"
#include "platform/ui/scrolling/sliver_to_box_adapter.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/repaint_boundary.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

namespace beans_trans {
namespace {

using Entries = std::vector<BeansTransaction>;

constexpr const char* kNonBeanUsersNotice =
    "恭喜你发现了小栗！小栗是目前正在小规模测试的产品，我们会逐步扩大小栗的使用场所，请耐心等待吧"
    "！";

// An expired token and one that reads false both count as gone. The coroutines here take the token
// before their first wait and ask it before they touch a member again, because `this` may no
// longer exist by then.
bool isGone(const std::weak_ptr<const bool>& alive) {
  const auto token = alive.lock();
  return !token || !*token;
}

// An amount of 5 reads "+5" as income, "-5" as spending and "5" for another type; -5 reads "-5"
// whatever its type.
std::string amountText(const BeansTransaction& entry) {
  const std::string amount = std::to_string(entry.amount);
  // A negative amount carries its own sign; a second one would read "--5".
  if (entry.amount < 0) return amount;
  if (entry.type == BeansTransaction::kIncome) return "+" + amount;
  if (entry.type == BeansTransaction::kSpending) return "-" + amount;
  return amount;
}

// The request's parameters; made outside the coroutine that sends it (g++ 12 cannot keep an
// initializer list's array in a coroutine frame).
runtime::Future<runtime::Json> requestPage(std::int64_t offset, const std::string& type) {
  return NMBHttpClient::getRequest(
      beansApiUrl({"beanpod", "transactions", ""}),
      channels::Value::map({{"start", offset}, {"count", beans_list::kPageSize}, {"type", type}}));
}

// Builds one ledger row: title and time on the left, amount and optional description on the right.
// `separator` adds the line below it.
ui::WidgetPtr buildItem(ui::BuildContext& context, const BeansTransaction& entry, bool separator) {
  const NMBColors& colors = NMBColors::current(context);
  ui::WidgetList trailing{ui::make<ui::Text>(
      amountText(entry), ui::TextArgs{.style = NMBTextStyles::h2(colors.neutral1),
                                      .overflow = ui::TextOverflow::ellipsis,
                                      .maxLines = 1})};
  if (entry.description) {
    trailing.push_back(ui::make<ui::Text>(oneLineText(*entry.description),
                                          ui::TextArgs{.style = NMBTextStyles::p5(colors.neutral5),
                                                       .overflow = ui::TextOverflow::ellipsis,
                                                       .maxLines = 1}));
  }
  // Takes the width that the amount's column leaves. A missing title or time becomes an empty
  // text, so the column keeps its two children.
  ui::WidgetPtr
      titles =
          ui::make<ui::Expanded>(
              ui::make<ui::Column>(
                  {
                      .mainAxisAlignment = ui::MainAxisAlignment::center,
                      .crossAxisAlignment = ui::CrossAxisAlignment::start,
                      .children =
                          {
                              ui::make<ui::Text>(
                                  entry.text.value_or(""), ui::TextArgs{.style =
                                                                            NMBTextStyles::p4(colors.neutral1),
                                                                        .overflow = ui::TextOverflow::ellipsis,
                                                                        .maxLines = 2}),
                              ui::make<
                                  ui::Text>(times::getExpiredTime(entry.create_time).value_or(""),
                                            ui::TextArgs{.style =
                                                             NMBTextStyles::p6(colors.neutral5),
                                                         .overflow = ui::TextOverflow::ellipsis,
                                                         .maxLines = 1}),
                          },
                  }));
  // The content is at least 56 high, 64 with the padding, and has no upper limit, so a title of
  // two lines in a large font makes the row grow. The builder runs during layout, after this
  // function has returned, which is why it copies the widgets it needs.
  auto row = ui::make<ui::Padding>({
      .padding = ui::EdgeInsets::symmetric(15, 4),
      .child = ui::make<ui::ConstrainedBox>({
          .constraints = ui::BoxConstraints(0, std::numeric_limits<double>::infinity(), 56,
                                            std::numeric_limits<double>::infinity()),
          .child = ui::make<ui::LayoutBuilder>(
              {.builder =
                   [=](ui::BuildContext&, const ui::BoxConstraints& c) {
                     // In a list 375 wide the row has 345 inside its padding: the amount's column
                     // gets up to 155.25, and at least 173.75 stays for the title after the gap of
                     // 16. A share of an endless width means nothing, so there the cap is dropped.
                     const double trailingCap = std::isfinite(c.maxWidth)
                                                    ? c.maxWidth * beans_list::kTrailingShare
                                                    : ui::kInfinity;
                     return ui::make<ui::Row>({
                         .children =
                             {
                                 titles,
                                 ui::make<ui::SizedBox>({.width = 16}),
                                 // The amount and its description take at most 45% of the row, so a
                                 // long description is cut instead of crushing the title and the
                                 // time.
                                 ui::make<ui::ConstrainedBox>({
                                     .constraints =
                                         ui::BoxConstraints::of({.maxWidth = trailingCap}),
                                     .child = ui::make<ui::Column>({
                                         .mainAxisSize = ui::MainAxisSize::min,
                                         .crossAxisAlignment = ui::CrossAxisAlignment::end,
                                         .children = trailing,
                                     }),
                                 }),
                             },
                     });
                   }}),
      }),
  });
  if (!separator) return row;
  // The line sits in a slot of 0.5 whatever thickness the screen asks for, so the height of a row
  // does not depend on it.
  return ui::make<ui::Column>(
      {
          .mainAxisSize = ui::MainAxisSize::min,
          .children =
              {
                  row,
                  ui::make<ui::SizedBox>(
                      {
                          .height = 0.5,
                          .child =
                              ui::make<ui::Padding>(
                                  {
                                      .padding = ui::EdgeInsets::symmetric(15, 0),
                                      .child =
                                          ui::make<ui::Center>({.child =
                                                                    ui::make<ui::Container>({
                                                                        .color = colors.separator,
                                                                        .height =
                                                                            Utils::separatorThickness(
                                                                                context),
                                                                    })}),
                                  }),
                      }),
              },
      });
}

}  // namespace

// The bar reads the same list that getCurrentSelectType and tabChanged index, so an index means
// the same tab in all three places.
ui::WidgetPtr BottomTab::build(ui::BuildContext& context) const {
  return beans_list::buildTabBar(context, BeansTransPage::tabs(), selectIndex, onTabChanged, total);
}

}  // namespace beans_trans

std::unique_ptr<ui::StateBase> BeansTransPage::createState() const {
  return std::make_unique<BeansTransPageState>();
}

// Built once and kept for the life of the program, so getCurrentSelectType can return a reference
// into it. The values are sent as the request's "type" and compared with the decimal text of the
// reply's type, so they must stay plain numbers: "01" would match no page.
const std::vector<TabData>& BeansTransPage::tabs() {
  static const std::vector<TabData> kTabs{{.title = "全部", .value = "0"},
                                          {.title = "获得", .value = "1"},
                                          {.title = "使用", .value = "2"}};
  return kTabs;
}

void BeansTransPageState::initState() {
  // The page ends each refresh and load itself, once it has read the reply.
  refreshController_ = std::make_shared<refresh::RefreshController>(true, true);
}

// Runs again when something this state depends on changes; the host is then asked anew and the
// list starts over from its first page. The controller is looked up first, because the load uses
// it once its page is in, and it may be null.
void BeansTransPageState::didChangeDependencies() {
  scrollController_ = ui::PrimaryScrollController::maybeOf(context());
  askHost();
}

void BeansTransPageState::dispose() {
  // The scroll controller is the route's.
  refreshController_->dispose();
  ui::State<BeansTransPage>::dispose();
}

runtime::Future<void> BeansTransPageState::askHost() {
  const auto alive = aliveToken();
  auto enabled = BeansManager::getUserBeansEnable();
  auto converted = BeansManager::getUserConvertedBeansCount();
  // Both are asked at once; a failure of either fails this wait and reaches the zone.
  converted.ignore();
  // If this wait fails, `converted` is never awaited; the ignore() above keeps a failure of its
  // own from surfacing as unhandled.
  const bool isEnabled = co_await enabled;
  const std::int64_t count = co_await converted;
  if (beans_trans::isGone(alive)) co_return;
  beansEnabled_ = isEnabled;
  convertedCount_ = count;
  // The host already knows its own number, so applyPage reports a count only when it differs from
  // this one.
  lastReportedCount_ = count;
  setState();
  loadNextPage(0);
}

const std::string& BeansTransPageState::getCurrentSelectType() const {
  return BeansTransPage::tabs()[static_cast<std::size_t>(tab_)].value;
}

// Loads the page at `offset`, where 0 stands for the first page and replaces the list.
// `fromFooter` tells which indicator to end when the request is over.
runtime::Future<void> BeansTransPageState::loadNextPage(std::int64_t offset, bool fromFooter) {
  // Until askHost has stored its answer there is nothing to ask for, yet the indicators still have
  // to be ended, since the page does that itself.
  if (!beansEnabled_) {
    refreshController_->finishRefresh(refresh::IndicatorResult::noMore);
    if (fromFooter) refreshController_->finishLoad(refresh::IndicatorResult::noMore);
    co_return;
  }
  // Makes this the latest request. If a page at offset 20 is still out when a refresh sets start_
  // to 0, its reply is dropped on arrival because 20 is not 0.
  start_ = offset;
  runtime::debugPrint("load next page start: " + std::to_string(offset));
  // The load that starts now ends with a rebuild of its own.
  shown_.loadFailed = false;
  // A copy of the tab's value at the time of sending; the user may change tabs during the wait,
  // and the reply is judged against this one.
  const std::string value = getCurrentSelectType();
  const auto alive = aliveToken();
  runtime::Json reply;
  try {
    reply = co_await beans_trans::requestPage(offset, value);
  } catch (...) {
    // A failed request of the latest kind and offset ends the indicator it started.
    if (!beans_trans::isGone(alive) && value == getCurrentSelectType() && offset == start_) {
      rejected(fromFooter);
    }
    throw;
  }
  if (beans_trans::isGone(alive)) co_return;
  handleResult(reply, offset, value, fromFooter);
}

// Decides what becomes of a reply that has arrived: dropped if outdated, turned down if unusable,
// otherwise applied. Except for the outdated one, each path ends the indicator, or it would go on
// spinning.
void BeansTransPageState::handleResult(const runtime::Json& reply, std::int64_t offset,
                                       const std::string& value, bool fromFooter) {
  // A reply to an older request: the newer one ends the indicator.
  if (!mounted() || value != getCurrentSelectType() || offset != start_) return;
  // A reply that is no object has neither "data" nor "error", so it is turned down without a
  // message to the user.
  const runtime::Json* data = reply.is_object() ? runtime::json::field(reply, "data") : nullptr;
  if (data == nullptr) {
    if (reply.is_object()) {
      if (const runtime::Json* error = runtime::json::field(reply, "error")) {
        beans_list::toastLocalizedMessage(*error);
      }
    }
    rejected(fromFooter);
    return;
  }
  BeansTransactions page;
  // A page that cannot be parsed ends the indicator like a failed request, and the error still
  // goes on to the caller.
  try {
    page = BeansTransactions::fromJson(*data);
  } catch (...) {
    rejected(fromFooter);
    throw;
  }
  // The page states its own type and start. One that differs from the request would be joined to
  // the wrong list or at the wrong place, so it is turned down.
  if (std::to_string(page.type) != value || page.start != start_) {
    rejected(fromFooter);
    return;
  }
  // Has to come before finishApplied, which is given the hasMore_ that this call works out.
  applyPage(page, offset);
  beans_list::finishApplied(*refreshController_, scrollController_.get(), fromFooter, hasMore_);
  if (hasMore_) {
    // The callback reads hasMore_ and start_ when it runs and not now, because a refresh may have
    // changed both in between.
    beans_list::loadOnIfEndInReach(refreshController_, scrollController_, whileMounted([this] {
                                     // As the footer would: a failure waits for a retry.
                                     if (hasMore_) loadNextPage(start_, true);
                                   }));
  }
}

// Stores a checked page and moves start_ on to where the next one begins. `offset` is where this
// page began, and it decides between replacing and extending the entries.
void BeansTransPageState::applyPage(const BeansTransactions& page, std::int64_t offset) {
  setState([&] {
    convertedCount_ = page.converted_beans_count;
    total_ = page.total;
    const bool nonEmpty = page.transactions && !page.transactions->empty();
    const beans_list::PageStep step =
        beans_list::stepAfter(offset, page.count, page.total, nonEmpty);
    start_ = step.nextStart;
    hasMore_ = step.hasMore;
    // From here on the entries on screen belong to this tab and continue at this offset; rejected
    // goes back to these two values when a later load fails.
    shown_.tab = tab_;
    shown_.nextStart = step.nextStart;
    // A new vector is filled instead of the old one being extended, because the list built last
    // still reads the old one. With 20 entries held, a page of 5 at offset 20 gives 25, while one
    // at offset 0 leaves only its own 5.
    auto entries = std::make_shared<beans_trans::Entries>();
    if (offset != 0) *entries = *entries_;
    if (page.transactions) {
      entries->insert(entries->end(), page.transactions->begin(), page.transactions->end());
    }
    empty_ = entries->empty();
    entries_ = std::move(entries);
    // Converted beans open the ledger even to a user for whom the host said no. A count of zero
    // does not close it again.
    if (convertedCount_ > 0) beansEnabled_ = true;
  });
  // Without this comparison every page loaded would send the host the same count again.
  if (convertedCount_ != lastReportedCount_) {
    lastReportedCount_ = convertedCount_;
    BeansManager::updateUserConvertedBeansCount(convertedCount_);
  }
}

// Ends the indicator of a load that brought no usable page and restores what the screen still
// shows. Say 20 entries of the first tab are shown and the refresh for the second one fails: tab_
// returns to the first tab and start_ to 20, so the next footer load continues the visible list.
void BeansTransPageState::rejected(bool fromFooter) {
  const bool footerFailed = beans_list::finishRejected(*refreshController_, fromFooter);
  bool tabTakenBack = false;
  // The entries on screen stay, and with them their tab and where the next page starts.
  setState([&] { tabTakenBack = beans_list::takeBack(shown_, tab_, start_, footerFailed); });
  if (tabTakenBack) {
    // While the flag is up, tabChanged ignores its calls. It is lowered only after the frame that
    // draws the bar with the old tab, so a change reported during that frame starts no new load.
    ui::SchedulerBinding::instance().addPostFrameCallback(
        whileMounted([this](runtime::Duration) { shown_.tabTakenBack = false; }));
  }
}

// Switches to another kind of entries. The old ones stay on screen until the new first page is
// applied, which lets a failure take the switch back.
runtime::Future<void> BeansTransPageState::tabChanged(int index) {
  // Nothing happens for the tab already chosen, for an index outside the list, or while the bar is
  // being set back after a failure.
  if (shown_.tabTakenBack || index == tab_ || index < 0 ||
      static_cast<std::size_t>(index) >= BeansTransPage::tabs().size()) {
    co_return;
  }
  setState([&] { tab_ = index; });
  const auto alive = aliveToken();
  // The short wait lets the tap's own call finish before the refresh starts; the state may be
  // disposed of meanwhile, hence the check after it.
  co_await runtime::delayed(runtime::milliseconds(1));
  if (beans_trans::isGone(alive)) co_return;
  // The header comes down and its refresh loads the first page of the new kind.
  if (refreshController_->headerState().mode == refresh::IndicatorMode::processing) {
    // A refresh of the old tab is out: its reply will be dropped, so this one ends it.
    loadNextPage(0);
  } else {
    refreshController_->callRefresh(scrollController_).ignore();
  }
}

void BeansTransPageState::openHelp() {
  // The host's dialog reads the help address as it stands (a setting of the build, not a text
  // from outside), so it goes in unencoded.
  URLRouter::routeURL("tavlin://" + std::string(settings::kAppUrlHost) +
                      "/alert_dialog?url=" + std::string(settings::kHelpPageUrl) +
                      "&confirm_title=" + runtime::Uri::encodeComponent("我知道了") +
                      "&screen_mode=full")
      .ignore();
}

// The bar and the list each paint into a layer of their own: a scrolled frame draws the list
// again and keeps the bar's picture, with the blur of its separator shadow, as it was.
ui::WidgetPtr BeansTransPageState::build(ui::BuildContext& context) {
  const NMBColors& colors = NMBColors::current(context);
  return ui::make<NavBarScope>({
      .child = ui::make<ui::Container>({
          .color = colors.neutral9,
          .child = ui::make<ui::Column>(
              {.children =
                   {
                       ui::make<ui::RepaintBoundary>({.child = buildAppBar(context)}),
                       ui::make<ui::Expanded>(
                           ui::make<ui::RepaintBoundary>({.child = buildList(context)})),
                   }}),
      }),
  });
}

ui::WidgetPtr BeansTransPageState::buildAppBar(ui::BuildContext& context) {
  const NMBColors& colors = NMBColors::current(context);
  // As the icon's ratio needs a MediaQuery, 1.0 stands in where there is none above.
  const double ratio =
      ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
  // The title text stays empty because titleWidget takes its place: word and icon together form
  // one tap target for the help dialog.
  return ui::make<NavBarWidget>(
      {
          .title = "",
          .titleWidget =
              ui::make<ui::GestureDetector>(
                  {
                      .onTap = whileMounted([this] { openHelp(); }),
                      .behavior = ui::HitTestBehavior::opaque,
                      .child =
                          ui::make<ui::Row>(
                              {
                                  .mainAxisSize = ui::MainAxisSize::min,
                                  .children =
                                      {
                                          ui::make<ui::Text>(
                                              "小栗", ui::TextArgs{.style =
                                                                       NMBTextStyles::h3(colors.neutral1)}),
                                          ui::make<ui::SizedBox>({.width = 2}),
                                          ui::make<
                                              ui::Image>({.image =
                                                              ImageLoader::
                                                                  loadLocalImage("ic_tips_s",
                                                                                 ratio),
                                                          .width = 16.0,
                                                          .height = 16.0,
                                                          .color = colors.neutral1}),
                                      },
                              }),
                  }),
          .leading = NavBarUtils::buildLeadingback(colors.neutral1),
          .showSeparator = true,
          .backgroundColor = colors.neutral9,
      });
}

// The delegate gets tab_ and total_ as values, so the bar shows a change only after this state has
// rebuilt. Its callback goes through whileMounted, since a call after disposal would reach a dead
// state.
ui::WidgetPtr BeansTransPageState::makeHeader() {
  return ui::make<ui::SliverPersistentHeader>({
      .delegate =
          std::make_shared<beans_list::PinnedTabBarDelegate>(ui::make<beans_trans::BottomTab>({
              .selectIndex = tab_,
              .onTabChanged = whileMounted([this](int index) { tabChanged(index); }),
              .total = total_,
          })),
      .pinned = true,
  });
}

// Lists the loaded entries, building rows on demand.
ui::WidgetPtr BeansTransPageState::buildBeansPage(ui::BuildContext&) {
  // The builder keeps its own hold on the vector and the total, so rows built later, while
  // scrolling, still match the count given here even after applyPage has put a new vector in
  // entries_.
  const auto entries = entries_;
  // With a total of 41, the entry at index 40 goes without a line; when only 20 are loaded, the
  // one at index 19 keeps its line because more will follow.
  const std::int64_t total = total_;
  // The list counts in int, so the size is capped before the cast instead of turning negative.
  const int count = static_cast<int>(std::min<std::size_t>(
      entries->size(), static_cast<std::size_t>(std::numeric_limits<int>::max())));
  return ui::SliverList::builder(
      [entries, total](ui::BuildContext& context, int i) -> ui::WidgetPtr {
        if (i < 0 || static_cast<std::size_t>(i) >= entries->size()) return nullptr;
        // The last entry of all pages has no line under it.
        const bool separator = static_cast<std::int64_t>(i) + 1 != total;
        return beans_trans::buildItem(context, (*entries)[static_cast<std::size_t>(i)], separator);
      },
      count);
}

ui::WidgetPtr BeansTransPageState::buildEmpty(ui::BuildContext& context) {
  return beans_list::buildEmptySliver(context);
}

// Takes the place of the tabs and the list for a user without beans. The adapter is needed because
// the scroll view accepts only slivers.
ui::WidgetPtr BeansTransPageState::buildNonBeanUsers(ui::BuildContext& context) {
  const NMBColors& colors = NMBColors::current(context);
  return ui::make<ui::SliverToBoxAdapter>(ui::make<ui::Container>({
      .padding = ui::EdgeInsets::all(12),
      .decoration = ui::BoxDecoration{.color = colors.orangeTint,
                                      .borderRadius = ui::BorderRadius::circular(9)},
      .margin = ui::EdgeInsets::all(15),
      .child = ui::make<ui::Text>(beans_trans::kNonBeanUsersNotice,
                                  ui::TextArgs{.style = NMBTextStyles::p5(colors.orange)}),
  }));
}

// Chooses the content by what is known of the user: a notice if beans are disabled, tabs and
// entries if they are enabled, and neither until the host has answered.
ui::WidgetPtr BeansTransPageState::buildList(ui::BuildContext& context) {
  ui::WidgetList slivers;
  // The refresh header is drawn where a pull opens its gap: below the pinned tabs, or at the top.
  if (beansEnabled_ == false) {
    slivers.push_back(ui::make<refresh::HeaderLocator>());
    slivers.push_back(buildNonBeanUsers(context));
  } else if (beansEnabled_ == true) {
    slivers.push_back(makeHeader());
    slivers.push_back(ui::make<refresh::HeaderLocator>());
    // Only this sliver switches between list and empty state; the tabs above stay, so the user can
    // leave an empty kind.
    slivers.push_back(empty_ ? buildEmpty(context) : buildBeansPage(context));
  } else {
    slivers.push_back(ui::make<refresh::HeaderLocator>());
  }
  // Kept last in each case, so that the footer's gap opens below the content.
  slivers.push_back(ui::make<refresh::FooterLocator>());
  // The two load callbacks return a finished future at once. That does not end the indicators: the
  // controller from initState leaves this to the page, which calls finishRefresh and finishLoad
  // when the reply is in. A path that forgets to do so leaves an indicator running.
  return ui::make<ui::Scrollbar>(ui::make<refresh::RefreshView>({
      .controller = refreshController_,
      .header = std::make_shared<NMBRefreshHeader>(refresh::IndicatorPosition::locator),
      .footer = std::make_shared<NMBRefreshFooter>(
          refresh::IndicatorPosition::locator, !empty_,
          shown_.loadFailed ? std::function<void()>([this, alive = aliveToken()] {
            if (beans_trans::isGone(alive)) return;
            // Set before callLoad, because the load it sets off hands shown_ to loadMoreIfAny,
            // which has to see that this is a retry.
            shown_.retrying = true;
            refreshController_->callLoad().ignore();
          })
                            : std::function<void()>()),
      .onRefresh =
          [this, alive = aliveToken()] {
            if (!beans_trans::isGone(alive)) loadNextPage(0);
            return runtime::Future<void>::value();
          },
      .onLoad =
          [this, alive = aliveToken()] {
            // The callback may fire after disposal, so the token is asked before any member is
            // read. start_ is read only when the load really starts and is then the offset after
            // the last page applied.
            if (beans_trans::isGone(alive)) return runtime::Future<void>::value();
            beans_list::loadMoreIfAny(*refreshController_, hasMore_, shown_,
                                      [this] { loadNextPage(start_, true); });
            return runtime::Future<void>::value();
          },
      .child = ui::make<ui::CustomScrollView>({
          .controller = scrollController_,
          .slivers = std::move(slivers),
      }),
  }));
}

}  // namespace app
