/*
 * Lists the co-funding features of one group and lets the user open, cancel or stop renewing each
 * of them. The group id comes from the route's path, the rows from a request, and a
 * "createFundingSuccess" event for the same group loads them again. Close and stop requests return
 * a single updated item, which replaces the row with the same id. Server errors become toasts,
 * which may still appear after the page has closed, so request callbacks check a shared `alive_`
 * flag before touching the state.
 */
#include "module/pages/group/funding/funding_center_page.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "module/main/app_globals.hpp"
#include "module/pages/group/funding/funding_links.hpp"
#include "module/pages/group/funding/funding_ui.hpp"
#include "module/pages/group/funding/models/funding_item.hpp"
#include "module/services/event_bus.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/services/nmb_toast_manager.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "module/widgets/alert_sheet/alert_sheet_content_widget.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "module/widgets/navbar/nav_bar_scope.hpp"
#include "module/widgets/navbar/nav_bar_utils.hpp"
#include "module/widgets/navbar/nav_bar_widget.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/runtime/uri.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/text/inline_span.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

using runtime::Json;

// Plain pointers are enough because the entries are string literals, which live as long as the
// program.
struct FundingExplanation {
  const char* question;
  const char* answer;
};

// The alert shows the pairs in this order, and the loop that reads them takes its count from the
// array, so adding a pair needs no other change.
const FundingExplanation kFundingExplanation[] = {
    {"什么是小组共建功能？",
     "小组共建功能是由组长发起、组员共同参与建设的一类特殊功能。希望通过小组共建的形式，激励更多组"
     "员参与小组建设，并通过个性化的功能设置表达小组的特色和文化，提升组员对小组的归属感。目前已开"
     "放的共建功能包括：个性化小组背景图、个性化小组点赞。小组共建中心将会持续为小组提供新的共建功"
     "能，希望这些共建功能可以更好地放大小组文化，传递小组特色。"},
    {"组长怎么发起共建？",
     "组长可以在小组管理页-"
     "小组共建中心，为某个功能开启共建通道，开启状态下组员可随时参与共建。个性化设置类的功能设有使"
     "用期限，可为每个使用周期单独开启共建通道，当期的功能共建成功后，通道将暂时关闭，待功能正式使"
     "用后可再次开启下一个使用周期的共建。"},
    {"组员怎么参与共建？",
     "组长发起共建后，组员可以在本组首页或本组简介页的小组共建入口找到进行中的小组共建功能，使用小"
     "栗兑换建设卡，参与共建。"},
    {"什么是建设卡？",
     "建设卡是一种可用小栗兑换的礼物卡，在功能共建页中，组员可将小栗兑换为建设卡，帮助小组尽快达到"
     "共建目标。每种功能需要的建设卡数量不等。"},
    {"什么是小栗？", "小栗是栗坊对社区活跃用户的小奖励，现阶段栗坊会随机向用户发放小栗。"},
};

// A reply that is not an object counts as having no parts, so callers can test one pointer instead
// of checking the shape first.
const Json* centerReplyPart(const Json& reply, const char* key) {
  return reply.is_object() ? runtime::json::field(reply, key) : nullptr;
}

// The server's "localized_message" of an error reply, when there is one.
void toastLocalizedMessage(const Json& reply) {
  const Json* error = centerReplyPart(reply, "error");
  if (error == nullptr || !error->is_object()) return;
  NMBToastManager::showInfo(runtime::json::optionalText(*error, "localized_message"));
}

// What the lower right corner of a row offers: a button that opens the detail page, a menu, or
// nothing.
enum class FundingRowAction { open, menu, none };

// The order of the tests decides overlaps. Status 0 without automatic funding gives `open` even if
// the item can be closed; status 3 with automatic funding gives `menu`; status 1 gives `menu` only
// when it can be closed and otherwise `none`. Missing flags count as false.
FundingRowAction fundingRowAction(const FundingItem& item) {
  const bool autoFunding = item.auto_funding.value_or(false);
  if (!autoFunding && (item.status == 0 || item.status == 3 || item.status == 4)) {
    return FundingRowAction::open;
  }
  if (autoFunding || item.can_close.value_or(false)) return FundingRowAction::menu;
  return FundingRowAction::none;
}

// Two guards protect late callbacks. `whileMounted` drops the whole call once the state is gone,
// which suits events and menu choices; the `alive_` flag lets a reply still show its toast and
// skips only the part that uses the state.
class FundingCenterState : public ui::State<FundingCenterPage> {
 public:
  void initState() override {
    // Registered with `this` as owner, which is the key `dispose` uses to remove it again.
    listener_ =
        bus().addListener("createFundingSuccess", this, whileMounted([this](const Json& args) {
                            if (!args.is_object()) return;
                            const Json* id = runtime::json::field(args, "group_id");
                            // Events for other groups are ignored. The test for an empty id keeps
                            // an event with an empty "group_id" from matching a page whose route
                            // had no id.
                            if (id != nullptr && id->is_string() &&
                                id->get<std::string>() == groupId_ && !groupId_.empty()) {
                              loadList();
                            }
                          }));
  }

  // Requests under way are not cancelled here. Their callbacks hold their own share of `alive_`,
  // so they can read the flag after this object is destroyed.
  void dispose() override {
    bus().clearListeners(this);
    listener_.reset();
    *alive_ = false;
  }

  // May run many times. Once a list has arrived the page neither reads the route nor loads again
  // from here; until then each run tries again.
  void didChangeDependencies() override {
    if (items_) return;
    // A route that does not parse becomes an empty URI, which has no second segment, so the group
    // id stays empty and no request is sent.
    const auto uri = runtime::Uri::tryParse(routeUriOf(context())).value_or(runtime::Uri());
    const auto segments = uri.pathSegments();
    // The id is the second path segment: segments "a", "42", "b" give "42".
    groupId_ = segments.size() > 1 ? segments[1] : std::string();
    if (!groupId_.empty()) loadList();
  }

  // Before the first list arrives, `items_` is absent and the page looks like an empty one: the
  // bar and an empty scroll area.
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const NMBColors& colors = NMBColors::current(context);
    auto title = ui::make<ui::GestureDetector>({
        .onTap = [this] { showExplanation(); },
        .behavior = ui::HitTestBehavior::opaque,
        .child = ui::make<ui::Row>({
            .mainAxisSize = ui::MainAxisSize::min,
            .children = {funding_ui::text("小组共建中心", NMBTextStyles::h3(colors.neutral1)),
                         funding_ui::gap(2),
                         funding_ui::hostIcon(context, "ic_tips_s", 16, colors.neutral5)},
        }),
    });
    // Rows are built as they scroll into view: a group with many features costs only what is on
    // screen. Row i carries the gap above it; the last index is the bottom gap.
    const auto items = items_ ? std::make_shared<const std::vector<FundingItem>>(*items_)
                              : std::make_shared<const std::vector<FundingItem>>();
    // One row is added for the bottom gap, so the cap stays one below the greatest `int` to keep
    // `count + 1` from overflowing.
    const int count = static_cast<int>(std::min<std::size_t>(
        items->size(), static_cast<std::size_t>(std::numeric_limits<int>::max() - 1)));
    // Keeps the last row clear of the screen's bottom inset: an inset of 34 gives a gap of 49.
    const double bottom = ui::MediaQuery::paddingOf(context).bottom + 15;
    // The builder reads the copied list, not `items_`, so an item replaced in place shows up only
    // through the rebuild that `setState` asks for. `this` is captured for `rowCard`.
    auto list = ui::SliverList::builder(
        [this, items, bottom](ui::BuildContext& context, int i) -> ui::WidgetPtr {
          if (i < 0) return nullptr;
          const auto index = static_cast<std::size_t>(i);
          // With two items the count is 3: indexes 0 and 1 are rows and index 2 is the gap. This
          // test has to come before the item is read, as that index is one past the end.
          if (index == items->size()) return funding_ui::gap(0, bottom);
          if (index > items->size()) return nullptr;
          return ui::make<ui::Column>(
              {.crossAxisAlignment = ui::CrossAxisAlignment::stretch,
               .children = {funding_ui::gap(0, 10), rowCard(context, (*items)[index])}});
        },
        count + 1);
    // `Expanded` gives the scroll view the bounded height left under the bar; a column alone would
    // not limit it.
    return ui::make<NavBarScope>(
        {.child = ui::make<ui::Column>(
             {.children = {
                  ui::make<NavBarWidget>({.titleWidget = title,
                                          .leading = NavBarUtils::buildLeadingback(colors.neutral1),
                                          .showSeparator = true}),
                  ui::make<ui::Expanded>(ui::make<ui::Container>({
                      .color = colors.neutral9,
                      .child = ui::make<ui::CustomScrollView>({.slivers = {std::move(list)}}),
                  })),
              }})});
  }

 private:
  // The segments are views, so the strings behind them must live until the call returns. Callers
  // pass literals or fields of an item that outlives the call.
  std::string api(std::vector<std::string_view> segments) const {
    return funding_links::apiUrl(groupId_, std::move(segments));
  }

  // Used for the first load and after a funding was created. A failed load leaves the current rows
  // in place.
  void loadList() {
    // After the page closed the reply still shows its toast, but `this` is not touched.
    NMBHttpClient::getRequest(api({"items"})).then([alive = alive_, this](const Json& reply) {
      // "data" is looked at first here. If it holds no item list, control falls through to the
      // toast, which shows a message only if the reply has an "error" object.
      if (const Json* data = centerReplyPart(reply, "data")) {
        auto items = FundingItems::fromJson(*data).items;
        if (items) {
          // `this` is used only behind the flag; the parsed list is simply dropped when the page
          // has closed.
          if (*alive) setState([&] { items_ = std::move(items); });
          return;
        }
      }
      toastLocalizedMessage(reply);
    });
  }

  // Close and stop replies: a toast shows even after the page closed; rows change only while
  // it is open.
  void handleUpdatedItem(runtime::Future<Json> request, std::optional<std::string> successToast) {
    // Takes the request already started, so closing and stopping share one way of handling the
    // reply and differ only in the toast.
    request.then([alive = alive_, this, successToast](const Json& reply) {
      // An error ends the handling at once, so the success toast and the row update never follow
      // an error message.
      if (centerReplyPart(reply, "error") != nullptr) {
        toastLocalizedMessage(reply);
        return;
      }
      // Shown before the item is read: success is reported even when the reply brings no usable
      // item.
      if (successToast) NMBToastManager::showInfo(successToast);
      const Json* data = centerReplyPart(reply, "data");
      if (data == nullptr) return;
      const Json* item = runtime::json::optionalObject(*data, "item");
      if (item == nullptr) return;
      auto updated = FundingItem::fromJson(*item);
      // The flag must be tested first, since `items_` belongs to a state that may be gone. An item
      // without an id cannot be matched to a row.
      if (!*alive || !items_ || updated.id.empty()) return;
      // The first row with the same id is replaced and keeps its position; an unknown id changes
      // nothing and is not added.
      for (auto& row : *items_) {
        if (row.id == updated.id) {
          // Returns right after the move, because `updated` must not be compared with further rows
          // once its contents are gone.
          setState([&] { row = std::move(updated); });
          return;
        }
      }
    });
  }

  // Passes no success toast, so the changed row is the only sign that closing worked.
  void closeFunding(const FundingItem& item) {
    handleUpdatedItem(NMBHttpClient::postRequest(api({item.feature_type, "close"})), std::nullopt);
  }

  // Sends the flag as the integer 0, not as a boolean. The row then changes through the item in
  // the reply, not in advance.
  void stopAutoFunding(const FundingItem& item) {
    handleUpdatedItem(
        NMBHttpClient::postRequest(api({item.feature_type, "set_auto_funding"}),
                                   channels::Value::map({{"auto_funding", std::int64_t{0}}})),
        "已取消自动续期功能");
  }

  // Reached only from rows whose action is `menu`, which means that at least one of the two
  // conditions holds and the sheet has at least one entry.
  void showMenu(const FundingItem& item) {
    std::vector<AlertSheetItemModel> entries;
    const bool autoFunding = item.auto_funding.value_or(false);
    // The order of these entries fixes the indexes that `choose` receives; reorder them only
    // together with that callback.
    if (autoFunding) entries.push_back({"不再自动开启下一期共建"});
    if (item.can_close.value_or(false)) entries.push_back({"取消本次小组共建"});
    // With both entries, 0 stops the renewal and 1 closes. With only the closing entry, 0 closes,
    // which is why the index alone is not enough. The item is captured by value because the choice
    // comes later, when the list may have been replaced.
    auto choose = whileMounted([this, item, autoFunding](int index) {
      if (index == 0 && autoFunding) {
        stopAutoFunding(item);
      } else {
        closeFunding(item);
      }
    });
    NMBAlertManager::showBaseAlert(
        {ui::make<NMBAlertCancelAction>(NMBAlertActionArgs{.title = "取消"})},
        ui::make<AlertSheetContentWidget>({.items = std::move(entries), .onSelect = choose}),
        context(), {.heightType = NMBAlertHeightType::fit});
  }

  // Joins all questions and answers into one rich text, so they wrap and scroll as a single block.
  void showExplanation() {
    const NMBColors& colors = NMBColors::current(context());
    std::vector<ui::InlineSpanPtr> spans;
    const std::size_t count = std::size(kFundingExplanation);
    for (std::size_t i = 0; i < count; ++i) {
      spans.push_back(std::make_shared<ui::TextSpan>(
          ui::TextSpan::Args{.text = std::string(kFundingExplanation[i].question) + "\n",
                             .style = NMBTextStyles::h4(colors.neutral1)}));
      // A blank line separates the pairs; the last answer gets none, so the text does not end in
      // empty lines.
      spans.push_back(std::make_shared<ui::TextSpan>(ui::TextSpan::Args{
          .text = std::string(kFundingExplanation[i].answer) + (i + 1 < count ? "\n\n" : ""),
          .style = NMBTextStyles::p4(colors.neutral4)}));
    }
    auto body = ui::make<ui::SingleChildScrollView>({
        .padding = ui::EdgeInsets::all(24),
        .child = ui::Text::rich(
            std::make_shared<ui::TextSpan>(ui::TextSpan::Args{.children = std::move(spans)}),
            {.textAlign = ui::TextAlign::left}),
    });
    NMBAlertManager::showBaseAlert(
        {ui::make<NMBAlertConfirmAction>(NMBAlertActionArgs{.title = "确定"})}, body, context());
  }

  // Builds one card from two parts: the icon, title and description above a divider, and the
  // status text with the row's action below it.
  ui::WidgetPtr rowCard(ui::BuildContext& context, const FundingItem& item) {
    const NMBColors& colors = NMBColors::current(context);
    const std::string detail = funding_links::detail(groupId_, item.feature_type);
    // Shared by the whole card and the open button, so both lead to the same page. It owns its
    // link and needs neither the item nor the state.
    auto openDetail = [detail] { funding_links::open(detail, true); };
    // The status text expands, which pushes whatever the switch appends to the right edge.
    ui::WidgetList bottom = {ui::make<ui::Expanded>(
        funding_ui::text(item.status_text.value_or(""), NMBTextStyles::p5(colors.neutral4), 2))};
    switch (fundingRowAction(item)) {
      case FundingRowAction::open:
        bottom.push_back(funding_ui::gap(15));
        bottom.push_back(ui::make<NMBCommonButton>(
            "开启共建通道", NMBCommonButtonArgs{.colorType = NMBButtonColorType::greenP,
                                                .onPressed = openDetail,
                                                .sizeType = NMBButtonSizeType::large}));
        break;
      case FundingRowAction::menu:
        bottom.push_back(funding_ui::gap(15));
        // The padding enlarges the touch area around the 16 icon to 26 wide and 36 tall, the same
        // as the minimum height of the lower row. The callback copies the item so that the menu
        // can open after the list has changed.
        bottom.push_back(ui::make<ui::GestureDetector>({
            .onTap = [this, item] { showMenu(item); },
            .behavior = ui::HitTestBehavior::opaque,
            .child = ui::make<ui::Padding>({
                .padding = ui::EdgeInsets::only({.left = 10, .top = 10, .bottom = 10}),
                .child = funding_ui::hostIcon(context, "ic_more_s", 16, colors.neutral4),
            }),
        }));
        break;
      // Only the status text remains; the minimum height of 36 keeps this row from becoming lower
      // than one with the menu icon.
      case FundingRowAction::none:
        break;
    }
    auto top = ui::make<ui::Row>(
        {.children = {
             Utils::buildCircleAvatar(context, item.icon.value_or(""), 35,
                                      {.borderColor = colors.neutral9, .borderWidth = 2}),
             funding_ui::gap(12),
             ui::make<ui::Expanded>(ui::make<ui::Column>({
                 .crossAxisAlignment = ui::CrossAxisAlignment::start,
                 .children = {ui::make<ui::Row>(
                                  {.children = {ui::make<ui::Expanded>(funding_ui::text(
                                                    item.title, NMBTextStyles::h3(colors.neutral1),
                                                    1)),
                                                funding_ui::hostIcon(context, "ic_arrow_forward_s",
                                                                     16, colors.neutral4)}}),
                              funding_ui::gap(0, 4),
                              funding_ui::text(item.description.value_or(""),
                                               NMBTextStyles::p5(colors.neutral4))},
             })),
         }});
    // The opaque behavior lets taps on the empty parts of the card open the detail page as well.
    return ui::make<ui::GestureDetector>(
        {
            .onTap = openDetail,
            .behavior = ui::HitTestBehavior::opaque,
            .child =
                ui::make<ui::Container>(
                    {
                        .padding = ui::EdgeInsets::all(15),
                        .decoration =
                            ui::BoxDecoration{.color = colors.neutral8,
                                              .borderRadius = ui::BorderRadius::circular(12)},
                        .margin = ui::EdgeInsets::symmetric(12, 0),
                        .child =
                            ui::make<ui::Column>({.crossAxisAlignment =
                                                      ui::CrossAxisAlignment::stretch,
                                                  .children =
                                                      {
                                                          top,
                                                          funding_ui::gap(0, 15),
                                                          Utils::buildDivider(context),
                                                          funding_ui::gap(0, 15),
                                                          ui::make<
                                                              ui::ConstrainedBox>({.constraints =
                                                                                       ui::BoxConstraints::of(
                                                                                           {.minHeight = 36}),
                                                                                   .child = ui::make<ui::Row>({.mainAxisAlignment =
                                                                                                                   ui::MainAxisAlignment::spaceBetween,
                                                                                                               .children = std::move(
                                                                                                                   bottom)})}),
                                                      }}),
                    }),
        });
  }

  // Empty until the route has been read, and it stays empty when the path has no second segment.
  std::string groupId_;
  // Absent means that no list has arrived yet, which differs from an empty list: only the absent
  // state lets `didChangeDependencies` load again.
  std::optional<std::vector<FundingItem>> items_;
  ui::ListenerHandle listener_;
  // False once the state is disposed: late replies still toast but leave `this` alone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<ui::StateBase> FundingCenterPage::createState() const {
  return std::make_unique<FundingCenterState>();
}

}  // namespace app
