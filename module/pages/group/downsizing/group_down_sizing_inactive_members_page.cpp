/*
 * Shows the members of one inactive class of a group, page by page, and lets the user remove or
 * ignore them. The route URL supplies the group, class and title; loads then append to the member
 * list, and a post that succeeds takes members out again. Loads and posts may overlap, so each has
 * its own running flag, and counters tell a returning load what was removed meanwhile. After each
 * wait the code checks that the page is still there before it touches the state.
 */
#include "module/pages/group/downsizing/group_down_sizing_inactive_members_page.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "module/main/app_globals.hpp"
#include "module/pages/group/count_cell.hpp"
#include "module/pages/group/downsizing/downsizing_api.hpp"
#include "module/pages/group/downsizing/group_members.hpp"
#include "module/pages/group/downsizing/item_cell.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/services/nmb_toast_manager.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "module/widgets/check_list/check_list_view.hpp"
#include "module/widgets/navbar/nav_bar_scope.hpp"
#include "module/widgets/navbar/nav_bar_widget.hpp"
#include "module/widgets/refresh/nmb_refresh_end_mark.hpp"
#include "module/widgets/refresh/nmb_refresh_footer.hpp"
#include "platform/refresh/refresh_controller.hpp"
#include "platform/refresh/refresh_view.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/uri.hpp"
#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/scrollbar.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

namespace {

using ui::make;
using ui::WidgetPtr;
using Page = GroupDownSizingInactiveMembersPage;

// A row index of the check list; the list never holds more rows than an int counts.
int rowCount(std::size_t members) {
  // One row is added for the count at the top, so no members give 1 row and 20 give 21. The limit
  // is applied before the addition, so the sum cannot overflow an int.
  return static_cast<int>(std::min<std::size_t>(members, static_cast<std::size_t>(
                                                             std::numeric_limits<int>::max() - 1)) +
                          1);
}

// The top edge of a laid-out box on screen, or none.
std::optional<double> topOf(const std::shared_ptr<ui::GlobalKey<>>& key) {
  // A row that is scrolled away has no element, and a fresh one may have no size yet; both give no
  // value, so callers must treat a position as optional.
  ui::Element* element = key->currentContext();
  if (element == nullptr) return std::nullopt;
  auto* box = dynamic_cast<ui::RenderBox*>(element->findRenderObject());
  if (box == nullptr || !box->hasSize()) return std::nullopt;
  return box->localToGlobal(ui::Offset(0, 0)).dy;
}

std::optional<double> bottomOf(const std::shared_ptr<ui::GlobalKey<>>& key) {
  ui::Element* element = key->currentContext();
  if (element == nullptr) return std::nullopt;
  auto* box = dynamic_cast<ui::RenderBox*>(element->findRenderObject());
  if (box == nullptr || !box->hasSize()) return std::nullopt;
  // The lower edge comes from converting the box's local bottom point to screen coordinates, the
  // same space as topOf, so the two results can be compared.
  return box->localToGlobal(ui::Offset(0, box->size().height)).dy;
}

// Row 0 of the list is the count and row i stands for members_[i - 1]. The selection and the
// separator keys use row indices, while requests use member ids, so whatever reorders or shortens
// members_ must deal with the selection too.
class InactiveMembersState final : public ui::State<GroupDownSizingInactiveMembersPage> {
 public:
  void initState() override {
    controller_ = std::make_shared<refresh::RefreshController>(false, true);
    scrollController_ = std::make_shared<ui::ScrollController>();
  }

  void dispose() override {
    controller_->dispose();
    scrollController_->dispose();
  }

  void didChangeDependencies() override {
    // This hook can run again when something the page depends on changes. The flag lets just the
    // first run read the route and start loading; otherwise the first page would be loaded again.
    if (started_) return;
    started_ = true;
    const std::string uri = routeUriOf(context());
    groupID_ = downsizing::groupIdOf(uri);
    if (const auto parsed = runtime::Uri::tryParse(uri)) {
      const runtime::QueryParameters query = parsed->queryParameters();
      // A missing parameter becomes an empty text, so the page still opens without a title or
      // type.
      title_ = query.value("title").value_or("");
      type_ = query.value("type").value_or("");
    }
    // Must be set before the first load, because requestPage chooses the endpoint by it.
    isIgnored_ = type_ == Page::kIgnoredType;
    loadNextPage(0);
  }

  WidgetPtr build(ui::BuildContext& context) override {
    const NMBColors& colors = NMBColors::current(context);
    return make<NavBarScope>({
        .child = make<ui::Container>({
            .color = colors.neutral9,
            .child = make<ui::Column>({.children =
                                           {
                                               navBar(colors),
                                               make<ui::Expanded>({.child = buildList(colors)}),
                                               buildSelectPane(context, colors),
                                           }}),
        }),
    });
  }

 private:
  WidgetPtr navBar(const NMBColors& colors) {
    ui::WidgetList actions;
    // Removing a whole class at once is offered for these three types alone. It also needs a total
    // above 0, so the button stays away until the first page has brought one and goes away after a
    // remove-all.
    const bool canRemoveAll =
        type_ == "account_status" || type_ == "no_log_in" || type_ == "no_visit";
    if (canRemoveAll && total_ > 0) {
      actions.push_back(make<ui::Padding>({
          .padding = ui::EdgeInsets::only({.right = 12}),
          .child = make<NMBButton>({
              .onPressed = [this] { handleRemoveAllAction(); },
              .color = ui::Color::transparent(),
              .padding = ui::EdgeInsets::only({.top = 4, .bottom = 4}),
              .child = make<ui::Text>("全部移出",
                                      ui::TextArgs{.style = NMBTextStyles::h4(colors.green)}),
          }),
      }));
    }
    return make<NavBarWidget>({
        .title = title_,
        .showSeparator = false,
        .actions = std::move(actions),
    });
  }

  WidgetPtr buildList(const NMBColors& colors) {
    // The builders run later than this build, so they read a shared copy of the members together
    // with the total and flags of the same moment. A removal in between cannot put an index out of
    // range.
    auto members = std::make_shared<const std::vector<GroupMember>>(members_);
    const std::int64_t total = total_;
    const bool ignored = isIgnored_;
    const bool hasMore = hasMore_;
    auto list = make<CheckListView>({
        .key = listKey_,
        .itemBuilder = [members, total, ignored](ui::BuildContext&, int i) -> WidgetPtr {
          // The count row comes first, which is why the member lookup below subtracts 1.
          if (i == 0) return std::make_shared<CountCell>(total);
          return make<downsizing::ItemCell>(
              {.member = members->at(static_cast<std::size_t>(i - 1)), .isIgnored = ignored});
        },
        .itemCount = rowCount(members->size()),
        .selectedItems = selection_,
        .separatorBuilder = [this, count = members->size(), ignored, hasMore,
                             separator = colors.separator,
                             end = colors.neutral5](ui::BuildContext& context, int i) -> WidgetPtr {
          // The key lets checkAllSelects measure where this separator, and with it the row above,
          // ends on screen.
          return make<ui::Container>({
              .key = separatorKey(i),
              .child = buildSeparator(context, i, count, ignored, hasMore, separator, end),
          });
        },
        .selectMode = true,
        .canIgnoreItem = false,
        .changeItemBackground = false,
        .didChangeSelectedItems = [this] { setState([&] { recountSelection(); }); },
    });
    return make<ui::Scrollbar>({
        .child = make<refresh::RefreshView>({
            .controller = controller_,
            .footer = std::make_shared<NMBRefreshFooter>(),
            .onLoad = [this]() -> runtime::Future<void> {
              // The returned future is complete at once and does not stand for the load;
              // loadNextPage reports the end through finishLoad on the controller.
              loadNextPage(nextStart_);
              return runtime::Future<void>::value();
            },
            .child = make<ui::CustomScrollView>({
                .controller = scrollController_,
                .slivers = {list},
            }),
        }),
    });
  }

  static WidgetPtr divider(ui::BuildContext& context, ui::Color color) {
    // The line is inset by 60 on the left. Its box stays 0.5 high whatever the hairline's own
    // thickness is, so the layout does not depend on that thickness.
    return make<ui::Padding>({
        .padding = ui::EdgeInsets::only({.left = 60}),
        .child = make<ui::Container>({
            .alignment = ui::Alignment::topCenter(),
            .height = 0.5,
            .child =
                make<ui::Container>({.color = color, .height = Utils::separatorThickness(context)}),
        }),
    });
  }

  static WidgetPtr buildSeparator(ui::BuildContext& context, int i, std::size_t count, bool ignored,
                                  bool hasMore, ui::Color separator, ui::Color endColor) {
    // The separator with index count follows the last member. With 20 members and no more pages,
    // index 20 gets the end mark or the end text, and 1 to 19 get plain lines; while more pages
    // may come, 20 is a plain line as well.
    const auto row = static_cast<std::size_t>(i);
    // The separator under the count row keeps its space but is not visible.
    const ui::Color color = i == 0 ? ui::Color::transparent() : separator;
    if (hasMore || row != count) {
      if (row > count) return make<ui::SizedBox>({});
      return divider(context, color);
    }
    if (ignored) return make<NMBRefreshEndMark>();
    return make<ui::Column>(
        {.children = {
             divider(context, color),
             make<ui::SizedBox>({.height = 30}),
             make<ui::Text>(Page::kEndText,
                            ui::TextArgs{.style = NMBTextStyles::p5(endColor), .maxLines = 1}),
         }});
  }

  WidgetPtr buildSelectPane(ui::BuildContext& context, const NMBColors& colors) {
    // The bottom inset goes into both the padding and the height, so the content keeps 32 for
    // insets up to 34: with 34 it is 84 - 3 - 49, and with 0 it is 50 - 3 - 15.
    const double bottom = ui::MediaQuery::viewPaddingOf(context).bottom;
    auto
        selectAbove =
            make<ui::GestureDetector>(
                {
                    .onTap = [this] { checkAllSelects(); },
                    .behavior = ui::HitTestBehavior::opaque,
                    .child =
                        make<ui::Row>(
                            {
                                .mainAxisSize = ui::MainAxisSize::min,
                                .children =
                                    {
                                        make<
                                            ui::Image>({.image =
                                                            ImageLoader::loadLocalImage(
                                                                selectAll_ ? CheckBoxWrapper::kCheckedImage : CheckBoxWrapper::kUncheckedImage),
                                                        .width = 24.0,
                                                        .height = 24.0,
                                                        .color = selectAll_ ? colors.greenBright
                                                                            : colors.neutral5}),
                                        make<ui::SizedBox>({.width = 8}),
                                        make<ui::Column>({
                                            .mainAxisSize = ui::MainAxisSize::min,
                                            .crossAxisAlignment = ui::CrossAxisAlignment::start,
                                            .children = {make<ui::Text>(
                                                             "全选以上", ui::TextArgs{.style = NMBTextStyles::h5(colors
                                                                                                                     .neutral1)}),
                                                         make<
                                                             ui::Text>("已选" + std::to_string(selectedCount_) + "人", ui::TextArgs{.style =
                                                                                                                                        NMBTextStyles::p7(colors
                                                                                                                                                              .neutral4)})},
                                        }),
                                    },
                            }),
                });
    ui::WidgetList right;
    // Members in the ignored list have been ignored already, so that list offers removal alone.
    if (!isIgnored_) {
      right.push_back(make<NMBCommonButton>(
          "忽略", NMBCommonButtonArgs{.colorType = NMBButtonColorType::greyP,
                                      .height = 36,
                                      .minWidth = 90,
                                      .onPressed = [this] { ignoreSelects(); },
                                      .sizeType = NMBButtonSizeType::large}));
      right.push_back(make<ui::SizedBox>({.width = 10}));
    }
    right.push_back(make<NMBCommonButton>(
        "移出本组", NMBCommonButtonArgs{.colorType = NMBButtonColorType::redS,
                                        .height = 36,
                                        .minWidth = 90,
                                        .onPressed = [this] { deleteSelects(); },
                                        .sizeType = NMBButtonSizeType::large}));
    // The pane's key marks the edge that checkAllSelects measures rows against. The key belongs on
    // the whole column, so that the hairline above the buttons counts as part of the pane.
    return make<ui::Column>({
        .key = paneKey_,
        .mainAxisSize = ui::MainAxisSize::min,
        .children =
            {
                divider0(context, colors.separator),
                make<ui::Container>({
                    .padding = ui::EdgeInsets::only(
                        {.left = 8, .top = 3, .right = 10, .bottom = bottom + 15}),
                    // 3 above, not 5: the two lines of the select-all label need 31.9 of the
                    // pane's fixed height.
                    .height = std::min(34.0, bottom) + 50,
                    .child =
                        make<ui::Row>({.children =
                                           {
                                               selectAbove,
                                               make<ui::Spacer>(),
                                               make<ui::Row>({.mainAxisSize = ui::MainAxisSize::min,
                                                              .children = std::move(right)}),
                                           }}),
                }),
            },
    });
  }

  // The same hairline as divider, but over the full width.
  static WidgetPtr divider0(ui::BuildContext& context, ui::Color color) {
    return make<ui::Container>({
        .alignment = ui::Alignment::topCenter(),
        .height = 0.5,
        .child =
            make<ui::Container>({.color = color, .height = Utils::separatorThickness(context)}),
    });
  }

  // Keys are created on first use and then reused, so a separator keeps its identity across
  // rebuilds. Entries are not removed when the list shrinks; checkAllSelects skips those beyond
  // the current rows. The reference stays valid while the map grows.
  const std::shared_ptr<ui::GlobalKey<>>& separatorKey(int i) {
    auto& key = separatorKeys_[i];
    if (!key) key = std::make_shared<ui::GlobalKey<>>();
    return key;
  }

  // The selected count: selected rows that hold a loaded member.
  void recountSelection() { selectedCount_ = static_cast<std::int64_t>(selectedIds().size()); }

  // The ids of the selected members, in the order their rows were first selected.
  std::vector<std::string> selectedIds() const {
    std::vector<std::string> ids;
    for (const auto& [index, selected] : selection_->entries()) {
      // Entries that were switched off again and the count row do not stand for a member.
      if (!selected || index <= 0) continue;
      const auto member = static_cast<std::size_t>(index - 1);
      // An index can lie past the loaded members after the list was replaced, so it is checked
      // before the lookup.
      if (member < members_.size()) ids.push_back(members_[member].id);
    }
    return ids;
  }

  static std::string joined(const std::vector<std::string>& ids) {
    std::string text;
    // The ids "7" and "9" become "7,9", the form in which the user_ids parameter is sent.
    for (const auto& id : ids) {
      if (!text.empty()) text += ",";
      text += id;
    }
    return text;
  }

  // Selects every member from the top down to the last one fully above the bottom pane (or,
  // when it is on, clears the selection).
  void checkAllSelects() {
    // Without any measured separator, all loaded members are taken.
    int n = rowCount(members_.size()) - 1;
    const std::optional<double> paneTop = topOf(paneKey_);
    std::optional<int> lastLaidOut;
    std::optional<int> fullyVisible;
    // The map is ordered by row, so going backwards meets the lowest row on screen first. The
    // first measured separator is thus the last one laid out, and the first that ends above the
    // pane belongs to the last member in full view.
    for (auto it = separatorKeys_.rbegin(); it != separatorKeys_.rend(); ++it) {
      if (it->first >= rowCount(members_.size())) continue;
      const std::optional<double> bottom = bottomOf(it->second);
      if (!bottom) continue;
      if (!lastLaidOut) lastLaidOut = it->first;
      // The small tolerance accepts a separator that ends exactly at the pane but differs by
      // rounding.
      if (paneTop && *bottom <= *paneTop + 1e-6) {
        fullyVisible = it->first;
        break;
      }
    }
    // With the pane at 700, row 12 ending at 760 and row 11 at 690, n is 11. If no measured row
    // ends above the pane, the last one laid out is the limit.
    if (lastLaidOut) n = fullyVisible.value_or(*lastLaidOut);
    setState([&] {
      selectAll_ = !selectAll_;
      selection_->clear();
      if (selectAll_) {
        // Starts at 1 to leave out the count row; with n at 0 nothing is selected. The earlier
        // selection was cleared, so rows ticked below the limit do not stay.
        for (int i = 1; i <= n; ++i) selection_->set(i, true);
      }
      recountSelection();
    });
  }

  void deleteSelects() {
    // The ids are fixed when the dialog opens, and the handler carries its own copy. The number in
    // the question and the members sent therefore agree even if the selection changes meanwhile.
    const std::vector<std::string> ids = selectedIds();
    if (ids.empty()) return;
    NMBAlertManager::showCommonAlert(
        {make<NMBAlertCancelAction>({.title = "取消"}),
         make<NMBAlertDestructiveAction>(
             {.title = "移出", .onPressed = whileMounted([this, ids] { postRemove(ids); })})},
        context(), "确定要移出所选的" + std::to_string(ids.size()) + "人吗？");
  }

  void ignoreSelects() {
    // As in deleteSelects, an empty selection opens no dialog, and the confirmed ids are those of
    // this moment.
    const std::vector<std::string> ids = selectedIds();
    if (ids.empty()) return;
    NMBAlertManager::showCommonAlert(
        {make<NMBAlertCancelAction>({.title = "取消"}),
         make<NMBAlertConfirmAction>(
             {.title = "忽略", .onPressed = whileMounted([this, ids] { postIgnores(ids); })})},
        context(), "忽略后不会出现在沉睡成员列表",
        {.title = "确定忽略所选的" + std::to_string(ids.size()) + "人吗？"});
  }

  void handleRemoveAllAction() {
    // The question names the total from the server and not the number of loaded rows, as the
    // request is made by class and carries no ids.
    NMBAlertManager::showCommonAlert(
        {make<NMBAlertCancelAction>({.title = "取消"}),
         make<NMBAlertDestructiveAction>(
             {.title = "确定移出", .onPressed = whileMounted([this] { postRemoveAll(); })})},
        context(), "将本次查询到的" + std::to_string(total_) + "个" + title_ + "的成员，移出本组",
        {.title = "移出" + title_ + "的成员"});
  }

  // A request whose failure clears the flag first, while the page is there.
  runtime::Future<runtime::Json> guarded(runtime::Future<runtime::Json> request, bool& flag) {
    // The token is taken before the wait, because the state may be gone afterwards. The flag is a
    // member of that state, so it may be written just after the token has been checked.
    const auto alive = aliveToken();
    try {
      co_return co_await request;
    } catch (...) {
      if (!downsizing::isGone(alive)) flag = false;
      // On failure the flag is cleared so that a later attempt can start, and the error passes on
      // through the waiting caller. On success the caller clears the flag itself.
      throw;
    }
  }

  // Coroutines below take their requests from these helpers: g++ 12 cannot keep the array of an
  // initializer list in a coroutine frame.
  runtime::Future<runtime::Json> requestPage(std::int64_t start) const {
    runtime::debugPrint("load next page start: " + std::to_string(start));
    // The ignored list has its own endpoint and needs no class; the other lists share one endpoint
    // and name their class in the query parameter.
    if (isIgnored_) {
      return NMBHttpClient::getRequest(
          downsizing::apiUrl(groupID_, "ignored_users"),
          channels::Value::map({{"start", start}, {"count", Page::kPageSize}}));
    }
    return NMBHttpClient::getRequest(
        downsizing::apiUrl(groupID_, "users"),
        channels::Value::map({{"query", type_}, {"start", start}, {"count", Page::kPageSize}}));
  }

  runtime::Future<void> loadNextPage(std::int64_t start) {
    // One load runs at a time. This also lets the scroll footer and fillScreen both ask for the
    // next page without fetching it twice.
    if (loading_) co_return;
    loading_ = true;
    removedDuringLoad_ = 0;
    // The generation is remembered before the wait and compared after it, to notice a remove-all
    // that finished in between.
    const std::uint64_t generation = listGeneration_;
    const auto alive = aliveToken();
    const runtime::Json reply = co_await guarded(requestPage(start), loading_);
    if (downsizing::isGone(alive)) co_return;
    loading_ = false;
    if (generation != listGeneration_) {
      // A remove-all emptied the list meanwhile: this page belongs to the list that is gone.
      controller_->finishLoad(refresh::IndicatorResult::success, true);
      co_return;
    }
    if (const runtime::Json* data = downsizing::dataOf(reply)) {
      GroupMembers page;
      try {
        page = GroupMembers::fromJson(*data);
      } catch (...) {
        // The load has ended: the footer must not wait for it.
        controller_->finishLoad(refresh::IndicatorResult::fail, true);
        throw;
      }
      // A first page replaces the list, so its growth is measured from 0 and not from the old
      // size.
      const std::size_t before = start == 0 ? 0 : members_.size();
      setState([&] { applyPage(start, std::move(page)); });
      // Filling goes on just while pages add members. A page of already known members would
      // otherwise trigger request after request without any scrolling. The check waits for the
      // next frame because the scroll extent is known after layout.
      if (hasMore_ && members_.size() > before) {
        ui::SchedulerBinding::instance().addPostFrameCallback(
            whileMounted([this](runtime::Duration) { fillScreen(); }));
      }
    } else if (const runtime::Json* error = downsizing::errorOf(reply)) {
      // A server error leaves the members, the next start and hasMore_ as they were, so the same
      // page can be asked for again.
      downsizing::showLocalizedMessage(*error);
    }
    controller_->finishLoad(
        hasMore_ ? refresh::IndicatorResult::success : refresh::IndicatorResult::noMore, !hasMore_);
    if (scrollController_->positions().size() == 1) stopScrollingIfBouncing(*scrollController_);
  }

  // A list too short to scroll never brings the load-more footer near: the next page is asked
  // for by itself, so that a list that has ended shows its end.
  void fillScreen() {
    // These checks are repeated here because a frame has passed since the callback was set, and
    // another load may have started or the list may have ended. The scroll position is read just
    // when exactly one is attached.
    if (!hasMore_ || loading_ || scrollController_->positions().size() != 1) return;
    const ui::ScrollPosition& position = scrollController_->position();
    // A positive extent means the list can scroll, and the footer then takes over the loading.
    if (!position.hasContentDimensions() || position.maxScrollExtent() > 0) return;
    loadNextPage(nextStart_);
  }

  void applyPage(std::int64_t start, GroupMembers page) {
    if (start == 0) {
      members_.clear();
      // The selection may still hold row indices, but no member stands behind them now, so the
      // shown count falls to 0.
      recountSelection();
    }
    // A "count" that does not move forward ends the list (and must not reach the sum), and so
    // does a start that cannot grow past the largest there is: that page would be asked again.
    const bool saturated =
        page.count > 0 && start > std::numeric_limits<std::int64_t>::max() - page.count;
    const bool stalled = page.count <= 0 || saturated;
    // A page from 40 with count 20 moves the next start to 60. A count of 0 or less keeps it at
    // 40, and a sum that would overflow stops at the largest value; in both cases the list ends
    // through stalled.
    nextStart_ = page.count <= 0 ? start
                 : saturated     ? std::numeric_limits<std::int64_t>::max()
                                 : start + page.count;
    // This overrides the start worked out above. If 3 members were removed during a load from 40,
    // the next page starts at 37 and not at 60, and the members it repeats are dropped by id
    // below.
    if (removedDuringLoad_ > 0) {
      // Members were removed while this page was asked for: whether the server counted them
      // or not, the next page starts early enough that nobody is skipped; the members this
      // page already brought are not added twice.
      nextStart_ = std::max<std::int64_t>(0, start - removedDuringLoad_);
    }
    const bool empty = !page.members || page.members->empty();
    if (page.members) {
      // The set holds the loaded ids and takes in each new one, so it catches repeats within the
      // page as well as across pages.
      std::set<std::string> known;
      for (const auto& member : members_) known.insert(member.id);
      for (auto& member : *page.members) {
        // Members without an id cannot be compared, so they are all kept.
        if (!member.id.empty() && !known.insert(member.id).second) continue;
        members_.push_back(std::move(member));
      }
    }
    total_ = page.total;
    // The size limit applies to the inactive classes; the ignored list may grow past it.
    const bool capped = !isIgnored_ && members_.size() >= Page::kMaxMembers;
    // A total of 0 does not end the list by itself. The comparison is strict: with a total of 40
    // and a next start of 40 one more page is asked for, and the list ends when that page comes
    // back empty.
    const bool pastTotal = total_ != 0 && nextStart_ > total_;
    hasMore_ = !(empty || stalled || capped || pastTotal);
  }

  void postRemove(const std::vector<std::string>& ids) {
    // The from_ignored value tells the server which of the two lists the members were picked from.
    post(
        "remove",
        channels::Value::map({{"user_ids", joined(ids)}, {"from_ignored", isIgnored_ ? "1" : "0"}}),
        ids);
  }

  void postIgnores(const std::vector<std::string>& ids) {
    // Uses the same path as a removal, so ignored members leave the loaded list in the same way.
    post("ignore", channels::Value::map({{"user_ids", joined(ids)}}), ids);
  }

  // One remove, ignore or remove-all at a time: a second one while one runs is ignored.
  runtime::Future<void> post(const char* leaf, channels::Value params,
                             std::vector<std::string> ids) {
    // Shares its flag with postRemoveAll, so the two kinds of request exclude each other. The ids
    // are taken by value because the coroutine needs them after its caller has returned.
    if (posting_) co_return;
    posting_ = true;
    const auto alive = aliveToken();
    const runtime::Json reply = co_await guarded(
        NMBHttpClient::postRequest(downsizing::apiUrl(groupID_, leaf), std::move(params)),
        posting_);
    if (downsizing::isGone(alive)) co_return;
    // Cleared before the reply is handled, so a server error also leaves the page ready for
    // another try.
    posting_ = false;
    handlePostResult(reply, ids);
  }

  void handlePostResult(const runtime::Json& reply, const std::vector<std::string>& ids) {
    // After an error nothing was removed, so the members and the selection stay and the user can
    // try again.
    if (const runtime::Json* error = downsizing::errorOf(reply)) {
      downsizing::showLocalizedMessage(*error);
      return;
    }
    setState([&] {
      const std::set<std::string> gone(ids.begin(), ids.end());
      const std::size_t before = members_.size();
      // Members are matched by id and not by row, because a load may have changed the list while
      // the request ran.
      std::erase_if(members_, [&](const GroupMember& m) { return gone.contains(m.id); });
      // The server's list has lost them too: the next page starts that much earlier, so
      // nobody moves past the loaded end unseen.
      const auto removed = static_cast<std::int64_t>(before - members_.size());
      // With a next start of 60 and 5 members removed, the next page begins at 55. Just members
      // really erased here are counted, and the result does not go below 0.
      nextStart_ = std::max<std::int64_t>(0, nextStart_ - removed);
      // A page asked for before this removal sets the next start when it comes.
      if (loading_) removedDuringLoad_ += removed;
      // The selection is by row index, and after the erase those indices would name other members.
      clearSelection();
    });
    // What is left may no longer fill the screen.
    if (hasMore_) {
      ui::SchedulerBinding::instance().addPostFrameCallback(
          whileMounted([this](runtime::Duration) { fillScreen(); }));
    }
  }

  runtime::Future<runtime::Json> requestRemoveAll() const {
    // Sends the class alone, so the removal does not depend on which pages have been loaded.
    return NMBHttpClient::postRequest(downsizing::apiUrl(groupID_, "remove_all"),
                                      channels::Value::map({{"query", type_}}));
  }

  runtime::Future<void> postRemoveAll() {
    if (posting_) co_return;
    posting_ = true;
    const auto alive = aliveToken();
    const runtime::Json reply = co_await guarded(requestRemoveAll(), posting_);
    if (downsizing::isGone(alive)) co_return;
    posting_ = false;
    if (const runtime::Json* error = downsizing::errorOf(reply)) {
      downsizing::showLocalizedMessage(*error);
      co_return;
    }
    setState([&] {
      members_.clear();
      // Makes a load that is still out drop its page on return, so members just removed do not
      // come back into the emptied list.
      ++listGeneration_;
      nextStart_ = 0;
      // A total of 0 also takes the remove-all button out of the bar on the next build.
      total_ = 0;
      clearSelection();
    });
    // The message is optional: a reply without data, or with a msg that is not a text, shows no
    // toast, but the list is emptied all the same.
    if (const runtime::Json* data = downsizing::dataOf(reply); data && data->is_object()) {
      if (auto msg = data->find("msg"); msg != data->end() && msg->is_string()) {
        NMBToastManager::showInfo(msg->get<std::string>());
      }
    }
  }

  // Resets the three selection fields together, as they must agree. It does not rebuild by itself,
  // so callers run it inside setState.
  void clearSelection() {
    selectAll_ = false;
    selection_->clear();
    selectedCount_ = 0;
  }

  // Set on the first didChangeDependencies and not reset.
  bool started_ = false;
  std::string groupID_;
  std::string title_;
  std::string type_;
  bool isIgnored_ = false;
  std::vector<GroupMember> members_;
  // The total as the server last gave it, not the number of loaded members.
  std::int64_t total_ = 0;
  // The offset for the next page. It follows the server's count and can differ from
  // members_.size(), as repeated members are dropped.
  std::int64_t nextStart_ = 0;
  // Begins as true so that the list shows no end mark before the first page has arrived.
  bool hasMore_ = true;
  bool loading_ = false;
  // Members removed while the running page load was out.
  std::int64_t removedDuringLoad_ = 0;
  // Counts remove-alls: a page asked for before one is dropped.
  std::uint64_t listGeneration_ = 0;
  bool posting_ = false;
  // Shared with the check list, so this one object is cleared and refilled but not replaced.
  std::shared_ptr<CheckListSelection> selection_ = std::make_shared<CheckListSelection>();
  // Kept beside the selection for the label; recountSelection brings it up to date after a change.
  std::int64_t selectedCount_ = 0;
  // Records the select-all switch and not whether each row is ticked; single ticks do not change
  // it.
  bool selectAll_ = false;
  std::shared_ptr<refresh::RefreshController> controller_;
  std::shared_ptr<ui::ScrollController> scrollController_;
  std::shared_ptr<ui::GlobalKey<>> listKey_ = std::make_shared<ui::GlobalKey<>>();
  std::shared_ptr<ui::GlobalKey<>> paneKey_ = std::make_shared<ui::GlobalKey<>>();
  // Ordered by row index, which the backward scan in checkAllSelects relies on.
  std::map<int, std::shared_ptr<ui::GlobalKey<>>> separatorKeys_;
};

}  // namespace

std::unique_ptr<ui::StateBase> GroupDownSizingInactiveMembersPage::createState() const {
  return std::make_unique<InactiveMembersState>();
}

}  // namespace app
