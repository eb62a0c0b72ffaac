/*
 * Shows the user's gadget records as a paged list under a pinned bar of three filter tabs, with
 * pull-to-refresh and load-more. The first build, a refresh, a tab change and the footer all lead
 * to loadNextPage, whose reply goes through handleResult to either applyPage or rejected. The
 * selected tab and start_ identify the latest request, and a reply that no longer matches both is
 * dropped. start_ is the offset being asked for while a request is out, and the offset of the next
 * page once a page is applied. shown_ remembers which tab and next offset belong to the entries on
 * screen, so that a failed load can go back to them.
 */
#include "module/pages/beans/beans_gadgets_record.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/beans_list_paging.hpp"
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
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/scrolling/primary_scroll_controller.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/scrollbar.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/scrolling/sliver_persistent_header.hpp"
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

namespace beans_gadgets_record {
namespace {

using Records = std::vector<Record>;

// Side of the square picture, and the least width of its place in the row, so the texts line up
// whether or not a record has a picture.
constexpr double kPictureSize = 34;

// True once the state that gave the token has been destroyed or has set it to false. Coroutines
// and stored callbacks ask this before they touch a member, because the state may have gone while
// they waited.
bool isGone(const std::weak_ptr<const bool>& alive) {
  const auto token = alive.lock();
  return !token || !*token;
}

// Made outside the coroutine that sends it (g++ 12 cannot keep an initializer list's array in a
// coroutine frame).
runtime::Future<runtime::Json> requestPage(std::int64_t offset, const std::string& action) {
  // The first tab has an empty value, so its request still carries the "action" key, with an empty
  // text.
  return NMBHttpClient::getRequest(
      beansApiUrl({"beanpod", "gadget", "records", ""}),
      channels::Value::map(
          {{"start", offset}, {"count", beans_list::kPageSize}, {"action", action}}));
}

// The title and, beside it, the time. A time that the clock cannot read is shown as sent and may
// be long: it is cut to its share of the row, not the title.
ui::WidgetPtr titleRow(ui::BuildContext& context, const Record& record) {
  const NMBColors& colors = NMBColors::current(context);
  // Both texts are built here and not in the layout builder: the builder runs later, when the
  // record reference may no longer be valid, so it captures finished widgets instead.
  auto title = BeansGadgetsRecordPageState::getTitle(context, record);
  auto time = ui::make<ui::Text>(times::getExpiredTime(record.create_time).value_or(""),
                                 ui::TextArgs{.style = NMBTextStyles::p6(colors.neutral5),
                                              .overflow = ui::TextOverflow::ellipsis,
                                              .maxLines = 1});
  return ui::make<ui::LayoutBuilder>(
      {.builder = [title, time](ui::BuildContext&, const ui::BoxConstraints& c) {
        // Under an unbounded width there is nothing to take a share of, so the time is left
        // uncapped.
        const double cap =
            std::isfinite(c.maxWidth) ? c.maxWidth * beans_list::kTrailingShare : ui::kInfinity;
        // The cap is a maximum and not a fixed width: a short time takes just its own width, and
        // the title gets all the rest.
        return ui::make<ui::Row>({
            .crossAxisAlignment = ui::CrossAxisAlignment::start,
            .children = {ui::make<ui::Expanded>(title),
                         ui::make<ui::ConstrainedBox>({
                             .constraints = ui::BoxConstraints::of({.maxWidth = cap}),
                             .child = time,
                         })},
        });
      }});
}

// One card of the list: the picture on the left, the title row and the description stacked on the
// right. The record is read during this call; what a tap needs later is copied.
ui::WidgetPtr buildItem(ui::BuildContext& context, const Record& record) {
  const NMBColors& colors = NMBColors::current(context);
  // A record without a gadget keeps the picture's place empty.
  ui::WidgetPtr picture = ui::make<ui::SizedBox>({.width = kPictureSize, .height = kPictureSize});
  // Covers both a record without a gadget and a gadget without a picture; either way the blank box
  // of the same size stays.
  if (record.gadget && !record.gadget->picture_url.empty()) {
    picture = ui::make<ui::Image>({.image = ImageLoader::load(record.gadget->picture_url),
                                   .width = kPictureSize,
                                   .height = kPictureSize});
  }
  // Stays empty for a record without a link, so a tap on that card leads nowhere. The link is
  // captured by value, as the tap can come after the list was replaced.
  std::function<void()> onTap;
  if (!record.uri.empty()) {
    onTap = [uri = record.uri] { URLRouter::routeURL(uri).ignore(); };
  }
  // The margin and the bottom padding lie outside the gesture detector, so the gaps between cards
  // take no taps. Inside it, the opaque behaviour makes the blank parts of the card respond as
  // well as the texts.
  return ui::make<ui::Container>({
      .padding = ui::EdgeInsets::only({.bottom = 2}),
      .decoration = ui::BoxDecoration{.color = colors.neutral8,
                                      .borderRadius = ui::BorderRadius::circular(8)},
      .margin = ui::EdgeInsets::symmetric(13, 4),
      .child = ui::make<ui::GestureDetector>({
          .onTap = std::move(onTap),
          .behavior = ui::HitTestBehavior::opaque,
          .child = ui::make<ui::Padding>({
              .padding = ui::EdgeInsets::symmetric(16, 8),
              .child = ui::make<ui::Row>({
                  .children =
                      {
                          ui::make<ui::ConstrainedBox>({
                              .constraints = ui::BoxConstraints(
                                  kPictureSize, std::numeric_limits<double>::infinity(), 0,
                                  std::numeric_limits<double>::infinity()),
                              .child = picture,
                          }),
                          ui::make<ui::SizedBox>({.width = 10}),
                          ui::make<ui::Expanded>(ui::make<ui::Column>({
                              .mainAxisSize = ui::MainAxisSize::min,
                              .crossAxisAlignment = ui::CrossAxisAlignment::start,
                              .children =
                                  {
                                      titleRow(context, record),
                                      BeansGadgetsRecordPageState::getDesc(context, record),
                                  },
                          })),
                      },
              }),
          }),
      }),
  });
}

}  // namespace

// Keeps no selection of its own: the index and the total come from the page's state, and a tap
// goes back through onTabChanged, after which the page rebuilds the bar.
ui::WidgetPtr BottomTab::build(ui::BuildContext& context) const {
  return beans_list::buildTabBar(context, BeansGadgetsRecordPage::tabs(), selectIndex, onTabChanged,
                                 total);
}

}  // namespace beans_gadgets_record

std::unique_ptr<ui::StateBase> BeansGadgetsRecordPage::createState() const {
  return std::make_unique<BeansGadgetsRecordPageState>();
}

// The position in this list is the index kept in tab_, and the value is what the request sends as
// "action". Values must differ from one another, since a reply is matched to the current tab by
// value. The list is static, so references into it stay valid.
const std::vector<TabData>& BeansGadgetsRecordPage::tabs() {
  static const std::vector<TabData> kTabs{{.title = "全部", .value = ""},
                                          {.title = "获得", .value = "receive"},
                                          {.title = "使用", .value = "send"}};
  return kTabs;
}

// An empty title gives an empty box, without an arrow even if the record has a link. The arrow is
// a span of the same text, so it follows directly after the last word and does not sit at the
// row's edge.
ui::WidgetPtr BeansGadgetsRecordPageState::getTitle(ui::BuildContext& context,
                                                    const Record& record) {
  if (record.title.empty()) return ui::make<ui::SizedBox>({});
  const NMBColors& colors = NMBColors::current(context);
  std::vector<ui::InlineSpanPtr> spans{std::make_shared<ui::TextSpan>(
      oneLineText(record.title) + " ", NMBTextStyles::p4(colors.neutral1))};
  if (!record.uri.empty()) {
    // The pixel ratio goes to the local image loader; without a MediaQuery above, 1.0 is used.
    const double ratio =
        ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
    spans.push_back(std::make_shared<ui::WidgetSpan>(ui::WidgetSpan::Args{
        .child =
            ui::make<ui::Image>({.image = ImageLoader::loadLocalImage("ic_arrow_forward_xs", ratio),
                                 .color = colors.neutral5}),
        .alignment = ui::PlaceholderAlignment::middle,
    }));
  }
  return ui::Text::rich(
      std::make_shared<ui::TextSpan>(ui::TextSpan::Args{.children = std::move(spans)}),
      ui::TextArgs{.overflow = ui::TextOverflow::ellipsis, .maxLines = 1});
}

// The type name decides whether there is a description at all: without it, the object and the
// source are left out too. The parts are joined in order, so type "Sent" and source "Shop" without
// an object read "Sent Shop". Unlike the title, this text sets no line limit.
ui::WidgetPtr BeansGadgetsRecordPageState::getDesc(ui::BuildContext& context,
                                                   const Record& record) {
  if (record.type_name.empty()) return ui::make<ui::SizedBox>({});
  const NMBColors& colors = NMBColors::current(context);
  std::vector<ui::InlineSpanPtr> spans{std::make_shared<ui::TextSpan>(record.type_name + " ")};
  // A radius of 8 on a 16 by 16 box makes a circle. The white circle behind shows through
  // transparent parts of the icon, and the clip cuts the icon itself to the same shape.
  if (record.object && !record.object->icon_url.empty()) {
    spans.push_back(std::make_shared<ui::WidgetSpan>(ui::WidgetSpan::Args{
        .child = ui::make<ui::Container>({
            .decoration = ui::BoxDecoration{.color = ui::Color(0xFFFFFFFF),
                                            .borderRadius = ui::BorderRadius::circular(8)},
            .width = 16.0,
            .height = 16.0,
            .child = ui::make<ui::ClipRRect>({
                .borderRadius = ui::BorderRadius::circular(8),
                .child = ui::make<ui::Image>({.image = ImageLoader::load(record.object->icon_url),
                                              .width = 16.0,
                                              .height = 16.0,
                                              .fit = ui::BoxFit::cover}),
            }),
        }),
        .alignment = ui::PlaceholderAlignment::middle,
    }));
  }
  // The leading space sets the name apart from the icon before it.
  if (record.object && !record.object->title.empty()) {
    spans.push_back(std::make_shared<ui::TextSpan>(" " + record.object->title));
  }
  if (!record.source_title.empty()) {
    spans.push_back(std::make_shared<ui::TextSpan>(record.source_title));
  }
  return ui::Text::rich(std::make_shared<ui::TextSpan>(ui::TextSpan::Args{
      .style = NMBTextStyles::p5(colors.neutral4), .children = std::move(spans)}));
}

void BeansGadgetsRecordPageState::initState() {
  // The page ends each refresh and load itself, once it has read the reply.
  refreshController_ = std::make_shared<refresh::RefreshController>(true, true);
}

// Can run again when something the state depends on changes. It then looks the scroll controller
// up anew, which may be null, and starts over at offset 0, where applyPage replaces the list, so a
// repeat adds no duplicates.
void BeansGadgetsRecordPageState::didChangeDependencies() {
  scrollController_ = ui::PrimaryScrollController::maybeOf(context());
  loadNextPage(0);
}

void BeansGadgetsRecordPageState::dispose() {
  // The scroll controller is the route's.
  refreshController_->dispose();
  ui::State<BeansGadgetsRecordPage>::dispose();
}

// tab_ is used as an index without a check here; tabChanged is what keeps out-of-range indexes
// from being selected.
const std::string& BeansGadgetsRecordPageState::getCurrentSelectType() const {
  return BeansGadgetsRecordPage::tabs()[static_cast<std::size_t>(tab_)].value;
}

// Requests one page and passes the reply on. offset and the tab's value are kept in the coroutine
// and compared afterwards with the members, which may have moved on: if the user goes from
// "receive" to "send" while a request is out, the "receive" reply no longer matches. fromFooter
// travels along to tell which indicator has to be ended.
runtime::Future<void> BeansGadgetsRecordPageState::loadNextPage(std::int64_t offset,
                                                                bool fromFooter) {
  start_ = offset;
  runtime::debugPrint("load next page start: " + std::to_string(offset));
  // The load that starts now ends with a rebuild of its own.
  shown_.loadFailed = false;
  const std::string value = getCurrentSelectType();
  // Taken before the wait, while the state is sure to exist. The coroutine owns this token, so it
  // can be checked afterwards without reading the state.
  const auto alive = aliveToken();
  runtime::Json reply;
  try {
    reply = co_await beans_gadgets_record::requestPage(offset, value);
  } catch (...) {
    // A failed request of the latest tab and offset ends the indicator it started.
    if (!beans_gadgets_record::isGone(alive) && value == getCurrentSelectType() &&
        offset == start_) {
      rejected(fromFooter);
    }
    // The error still reaches whoever holds the future, also when the state is gone or the request
    // was out of date.
    throw;
  }
  if (beans_gadgets_record::isGone(alive)) co_return;
  handleResult(reply, offset, value, fromFooter);
}

// Checks a reply in steps: still wanted, has "data", can be parsed, starts where asked. A reply
// that fails one of the later steps goes to rejected, which ends the indicator; leaving without
// that call would keep it running.
void BeansGadgetsRecordPageState::handleResult(const runtime::Json& reply, std::int64_t offset,
                                               const std::string& value, bool fromFooter) {
  // A reply to an older request: the newer one ends the indicator.
  if (!mounted() || value != getCurrentSelectType() || offset != start_) return;
  const runtime::Json* data = reply.is_object() ? runtime::json::field(reply, "data") : nullptr;
  if (data == nullptr) {
    if (reply.is_object()) {
      // A reply without data may say why; that message is shown to the user before the load is
      // treated as failed.
      if (const runtime::Json* error = runtime::json::field(reply, "error")) {
        beans_list::toastLocalizedMessage(*error);
      }
    }
    rejected(fromFooter);
    return;
  }
  BeansGadgetRecords page;
  try {
    page = BeansGadgetRecords::fromJson(*data);
  } catch (...) {
    // Must come before the rethrow, as nothing after it would end the indicator.
    rejected(fromFooter);
    throw;
  }
  // start_ still equals the requested offset here. A page that reports another start would be
  // appended at the wrong place, so it is refused.
  if (page.start != start_) {
    rejected(fromFooter);
    return;
  }
  // Comes first because it sets hasMore_, which the next call uses to end the indicator. It also
  // moves start_ on, so offset, and not start_, names the page that was just received.
  applyPage(page, offset);
  beans_list::finishApplied(*refreshController_, scrollController_.get(), fromFooter, hasMore_);
  if (hasMore_) {
    beans_list::loadOnIfEndInReach(refreshController_, scrollController_, whileMounted([this] {
                                     // As the footer would: a failure waits for a retry.
                                     if (hasMore_) loadNextPage(start_, true);
                                   }));
  }
}

// Puts a page into the state within one setState, so the list, the total, the tab and the next
// offset change together. Offset 0 starts a new list and other offsets append: 20 entries at
// offset 0 and then 5 at offset 20 give 25, while a later refresh leaves just its own entries.
void BeansGadgetsRecordPageState::applyPage(const BeansGadgetRecords& page, std::int64_t offset) {
  setState([&] {
    total_ = page.total;
    const bool nonEmpty = page.items && !page.items->empty();
    const beans_list::PageStep step =
        beans_list::stepAfter(offset, page.count, page.total, nonEmpty);
    start_ = step.nextStart;
    hasMore_ = step.hasMore;
    // The entries now on screen belong to this tab and offset; rejected falls back to them when a
    // later load fails.
    shown_.tab = tab_;
    shown_.nextStart = step.nextStart;
    // A new list is filled and the old one is left unchanged, because the builder from an earlier
    // buildBeansPage may still be reading it.
    auto records = std::make_shared<beans_gadgets_record::Records>();
    if (offset != 0) *records = *records_;
    if (page.items) records->insert(records->end(), page.items->begin(), page.items->end());
    // Judged on the joined list, so an empty later page does not replace existing entries with the
    // empty view. It has to be read before the list is moved away.
    empty_ = records->empty();
    records_ = std::move(records);
  });
}

// Ends the indicator of a failed load and returns to what is on screen. If tab 0 is shown with its
// next page at 20 and loading tab 2 fails, tab_ goes back to 0 and start_ to 20, so that the
// footer continues the right list.
void BeansGadgetsRecordPageState::rejected(bool fromFooter) {
  const bool footerFailed = beans_list::finishRejected(*refreshController_, fromFooter);
  bool tabTakenBack = false;
  // The entries on screen stay, and with them their tab and where the next page starts.
  setState([&] { tabTakenBack = beans_list::takeBack(shown_, tab_, start_, footerFailed); });
  // While the flag is set, tabChanged ignores all indexes, including one reported as the bar moves
  // back. It is cleared after the frame, so that taps count again.
  if (tabTakenBack) {
    ui::SchedulerBinding::instance().addPostFrameCallback(
        whileMounted([this](runtime::Duration) { shown_.tabTakenBack = false; }));
  }
}

// Selects a tab and reloads from the start. Ignored are the tab already selected, an index outside
// the list, and any change while a failed tab is being taken back.
runtime::Future<void> BeansGadgetsRecordPageState::tabChanged(int index) {
  if (shown_.tabTakenBack || index == tab_ || index < 0 ||
      static_cast<std::size_t>(index) >= BeansGadgetsRecordPage::tabs().size()) {
    co_return;
  }
  // From here on getCurrentSelectType answers for the new tab, so replies to requests of the old
  // one are dropped.
  setState([&] { tab_ = index; });
  const auto alive = aliveToken();
  co_await runtime::delayed(runtime::milliseconds(1));
  // The page can be closed even during this short wait, so the token is checked before the
  // controller is used.
  if (beans_gadgets_record::isGone(alive)) co_return;
  // The header comes down and its refresh loads the first page of the new tab.
  if (refreshController_->headerState().mode == refresh::IndicatorMode::processing) {
    // A refresh of the old tab is out: its reply will be dropped, so this one ends it.
    loadNextPage(0);
  } else {
    // Leads to onRefresh in buildList, which calls loadNextPage(0) and thereby sends the value of
    // the new tab.
    refreshController_->callRefresh(scrollController_).ignore();
  }
}

// The bar and the list each paint into a layer of their own (see the ledger page).
ui::WidgetPtr BeansGadgetsRecordPageState::build(ui::BuildContext& context) {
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

// The heading is drawn by titleWidget, which is why the plain title is empty.
ui::WidgetPtr BeansGadgetsRecordPageState::buildAppBar(ui::BuildContext& context) {
  const NMBColors& colors = NMBColors::current(context);
  return ui::make<NavBarWidget>({
      .title = "",
      .titleWidget =
          ui::make<ui::Text>("明细", ui::TextArgs{.style = NMBTextStyles::h3(colors.neutral1)}),
      .leading = NavBarUtils::buildLeadingback(colors.neutral1),
      .showSeparator = true,
      .backgroundColor = colors.neutral9,
  });
}

// Made anew in each build, so the bar gets the current tab and total. It stays pinned while the
// entries scroll beneath it.
ui::WidgetPtr BeansGadgetsRecordPageState::makeHeader() {
  return ui::make<ui::SliverPersistentHeader>({
      .delegate = std::make_shared<beans_list::PinnedTabBarDelegate>(
          ui::make<beans_gadgets_record::BottomTab>({
              .selectIndex = tab_,
              .onTabChanged = whileMounted([this](int index) { tabChanged(index); }),
              .total = total_,
          })),
      .pinned = true,
  });
}

// The builder shares ownership of the list it was made with, so count and entries keep matching
// even after applyPage has put another list in records_. The size is capped at the largest int
// because the builder counts in int.
ui::WidgetPtr BeansGadgetsRecordPageState::buildBeansPage(ui::BuildContext&) {
  const auto records = records_;
  const int count = static_cast<int>(std::min<std::size_t>(
      records->size(), static_cast<std::size_t>(std::numeric_limits<int>::max())));
  return ui::SliverList::builder(
      [records](ui::BuildContext& context, int i) -> ui::WidgetPtr {
        if (i < 0 || static_cast<std::size_t>(i) >= records->size()) return nullptr;
        return beans_gadgets_record::buildItem(context, (*records)[static_cast<std::size_t>(i)]);
      },
      count);
}

ui::WidgetPtr BeansGadgetsRecordPageState::buildEmpty(ui::BuildContext& context) {
  return beans_list::buildEmptySliver(context);
}

// The order of the slivers matters: the two locators mark where the refresh header and the load
// footer are drawn, on either side of the entries. The footer gets a retry callback just when the
// last load failed.
ui::WidgetPtr BeansGadgetsRecordPageState::buildList(ui::BuildContext& context) {
  // The refresh header is drawn below the pinned tabs, in the gap a pull opens there.
  ui::WidgetList slivers{makeHeader(), ui::make<refresh::HeaderLocator>(),
                         empty_ ? buildEmpty(context) : buildBeansPage(context),
                         ui::make<refresh::FooterLocator>()};
  return ui::make<ui::Scrollbar>(ui::make<refresh::RefreshView>({
      .controller = refreshController_,
      .header = std::make_shared<NMBRefreshHeader>(refresh::IndicatorPosition::locator),
      .footer = std::make_shared<NMBRefreshFooter>(
          refresh::IndicatorPosition::locator, !empty_,
          shown_.loadFailed ? std::function<void()>([this, alive = aliveToken()] {
            if (beans_gadgets_record::isGone(alive)) return;
            // Set before callLoad, because the load callback hands shown_ to loadMoreIfAny, which
            // can then see that the user asked for this attempt.
            shown_.retrying = true;
            refreshController_->callLoad().ignore();
          })
                            : std::function<void()>()),
      .onRefresh =
          [this, alive = aliveToken()] {
            // The returned future is already complete and says nothing about the load. The
            // indicator ends later, when handleResult or rejected finishes it through the
            // controller.
            if (!beans_gadgets_record::isGone(alive)) loadNextPage(0);
            return runtime::Future<void>::value();
          },
      .onLoad =
          [this, alive = aliveToken()] {
            if (beans_gadgets_record::isGone(alive)) return runtime::Future<void>::value();
            // start_ is read when the load begins. By then applyPage has set it to the next page,
            // or rejected has put it back there.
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
