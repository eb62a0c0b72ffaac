/*
 * Runs the detail page of one feature's co-funding in one group. The route gives the group id and
 * the feature type; the funding is loaded first, and its first arrival starts the loads of the
 * extra information and, once the channel has been opened, of the supporters, activities and
 * seasons. Each reply is stored through setState, and build() shows a block for what is there. Bus
 * events about the group, purchases and posts trigger partial reloads, and the group's owner can
 * open a new season from the bottom bar.
 */
#include "module/pages/group/funding/nmb_feature_funding_page.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module/main/app_globals.hpp"
#include "module/models/record_json.hpp"
#include "module/pages/group/funding/auto_funding_check_widget.hpp"
#include "module/pages/group/funding/funding_activies_widget.hpp"
#include "module/pages/group/funding/funding_header_widget.hpp"
#include "module/pages/group/funding/funding_links.hpp"
#include "module/pages/group/funding/funding_preview.hpp"
#include "module/pages/group/funding/funding_progress_widget.hpp"
#include "module/pages/group/funding/funding_seasons_widget.hpp"
#include "module/pages/group/funding/funding_ui.hpp"
#include "module/pages/group/funding/funding_users_widget.hpp"
#include "module/pages/group/funding/models/funding_activity.hpp"
#include "module/pages/group/funding/models/funding_season.hpp"
#include "module/pages/group/funding/models/funding_user.hpp"
#include "module/services/event_bus.hpp"
#include "module/services/nmb_brakken_logger.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/services/user_manager.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "module/widgets/navbar/nav_bar_scope.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/runtime/uri.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_to_box_adapter.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/stack.hpp"

namespace app {
namespace {

using runtime::Json;

// The text under `key` of an event's arguments; none when it is missing or not a text.
std::optional<std::string> fundingArgText(const Json& args, const char* key) {
  // Arguments that are no object are turned away before the field lookup. Callers compare the
  // result directly with a string, and none equals no string, so a missing argument counts as a
  // mismatch.
  if (!args.is_object()) return std::nullopt;
  const Json* value = runtime::json::field(args, key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// The result points into the reply and is to be used only while that reply is alive, as the
// callbacks below do. Null stands for a missing key or a reply that is no object.
const Json* fundingReplyPart(const Json& reply, const char* key) {
  return reply.is_object() ? runtime::json::field(reply, key) : nullptr;
}

// The group id of a page URL: the path segment after "group".
std::string fundingGroupIdOf(const runtime::Uri& uri) {
  // Taken by position: "/group/123/x" gives "123". A path with fewer than two segments gives an
  // empty id, which keeps dependenciesChanged from loading.
  const auto segments = uri.pathSegments();
  return segments.size() > 1 ? segments[1] : std::string();
}

// The supporters asked for ("start" 0, "count" 10).
constexpr std::int64_t kSupportersAsked = 10;

// Holds the page's data and the requests for it. Callbacks that can arrive late are wrapped in
// whileMounted, because they touch members through this and the page may have been closed in the
// meantime.
class FundingPageState : public ui::State<NMBFeatureFundingPage> {
 public:
  void initState() override {
    // One handler serves the three events: whichever custom value was changed, the extra
    // information is fetched again as a whole.
    auto reloadExtra = whileMounted([this](const Json&) { loadExtraInfo(); });
    for (const char* name : {"groupCustomBgImageUpdated", "groupCustomLikeTextUpdated",
                             "groupBirthdayOpenScreenTextUpdated"}) {
      listeners_.push_back(bus().addListener(name, this, reloadExtra));
    }
    listeners_.push_back(bus().addListener(
        "groupUpdated", this, whileMounted([this](const Json& args) { onGroupUpdated(args); })));
    listeners_.push_back(
        bus().addListener("beansTransactionHandleSuccess", this,
                          whileMounted([this](const Json& args) { onPurchase(args); })));
    listeners_.push_back(bus().addListener(
        "eventPostSuccess", this, whileMounted([this](const Json& args) { onEventPosted(args); })));
    // The scroll listener captures this without whileMounted, so its handle has to be released in
    // dispose().
    scrollHandle_ = scroll_->listen([this] { onScroll(); });
  }

  void dispose() override {
    // The bus listeners were registered with this as their owner, which lets a single call remove
    // them. The stored handles are dropped afterwards.
    bus().clearListeners(this);
    listeners_.clear();
    scrollHandle_.reset();
  }

  // Can run several times in the life of the state. The user id is fetched until one is known;
  // later runs skip the request and go straight on with the new route.
  void didChangeDependencies() override {
    // Read now and captured by value, so the callback below works with the route of this call and
    // needs no context later.
    const std::string uri = routeUriOf(context());
    if (!userId_.empty()) {
      dependenciesChanged(uri);
    } else {
      // Without a signed-in user the id stays empty: the page still shows the funding.
      UserManager::getUserID().onComplete(
          whileMounted([this, uri](const std::string* id, std::exception_ptr) {
            // The id is stored before dependenciesChanged runs, so it is in place when the replies
            // are handled and ownership is tested.
            if (id != nullptr) userId_ = *id;
            dependenciesChanged(uri);
          }));
    }
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const NMBColors& colors = NMBColors::current(context);
    const auto padding = ui::MediaQuery::paddingOf(context);
    // Later layers cover earlier ones: the background lies at the bottom, the scrolling content
    // over it, and the opening bar on top.
    ui::WidgetList layers = {
        ui::make<ui::Positioned>(
            {.left = 0, .top = 0, .child = ui::make<FundingBackgroundWidget>(funding_)}),
        ui::make<ui::Column>({.children = {funding_ui::gap(0, padding.top), topBand(context),
                                           ui::make<ui::Expanded>(content(context))}}),
    };
    // openBar() reads funding_ without a check of its own. openBarShown() is true only for an
    // owner, which implies that the funding is loaded.
    if (openBarShown()) {
      layers.push_back(ui::make<ui::Positioned>(
          {.left = 0, .right = 0, .bottom = 0, .child = openBar(context)}));
    }
    return ui::make<NavBarScope>({.child = ui::make<ui::Container>({
                                      .color = colors.pageBackground,
                                      .child = ui::make<ui::Stack>({.children = std::move(layers)}),
                                  })});
  }

 private:
  // Derived values.
  bool isOwner() const {
    // The test for an empty user id matters: without it, a visitor who is not signed in would
    // match a group whose owner_id is empty.
    return funding_ && !userId_.empty() && funding_->group && userId_ == funding_->group->owner_id;
  }
  bool canPostActivity() const { return isOwner() && !funding_->event_template_id.empty(); }
  bool openBarShown() const {
    // A missing auto_funding counts as false here, so a feature without renewal can still show the
    // bar. A funding that renews itself needs no manual opening and hides it.
    if (!isOwner() || funding_->auto_funding.value_or(false)) return false;
    // Of the ended states, 3 and 4 allow a new opening while 2 does not. A running funding (1) has
    // no bar either.
    return funding_->status == 0 || funding_->status == 3 || funding_->status == 4;
  }
  FundingFeatureType featureTypeValue() const { return fundingFeatureTypeFromText(featureType_); }

  void dependenciesChanged(const std::string& uriText) {
    // Judged before the members are overwritten: true as long as no earlier run found both values.
    // It limits the log entry to the first usable route, while the funding is loaded again on each
    // run.
    const bool first = groupId_.empty() || featureType_.empty();
    // An address that cannot be parsed becomes an empty Uri, and the id and type taken from it are
    // then empty too.
    const auto uri = runtime::Uri::tryParse(uriText).value_or(runtime::Uri());
    groupId_ = fundingGroupIdOf(uri);
    featureType_ = uri.queryParameters().value("feature_type").value_or("");
    if (!groupId_.empty() && !featureType_.empty()) {
      loadFunding();
      if (first) {
        NMBBrakkenLogger::logger("open_group_funding", eventAttributes());
      }
    }
    scheduleBubbleMeasure();
  }

  channels::Value eventAttributes() const {
    return channels::Value::map({{"group_id", groupId_}, {"feature_type", featureType_}});
  }

  std::string api(std::vector<std::string_view> tail, const runtime::QueryList& query = {}) const {
    // The feature type always leads the path: api({}) passes just that segment, and api({"users"})
    // passes it followed by "users". The views point into featureType_ and the caller's literals,
    // which outlive this call.
    std::vector<std::string_view> segments = {featureType_};
    segments.insert(segments.end(), tail.begin(), tail.end());
    return funding_links::apiUrl(groupId_, std::move(segments), query);
  }

  // Loads: each kind counts its requests so that only the reply of the newest one is stored.
  void loadFunding() {
    // If requests 4 and 5 are both out, the reply to 4 finds the counter at 5 and is dropped, in
    // whichever order the two arrive.
    const auto seq = ++seq_.funding;
    NMBHttpClient::getRequest(api({})).then(whileMounted([this, seq](const Json& reply) {
      if (seq != seq_.funding) return;
      if (const Json* data = fundingReplyPart(reply, "data")) {
        auto funding = NMBGroupFeatureFunding::fromJson(*data);
        // Must be read before setState fills funding_. Later loads replace the funding alone; the
        // callers that also need fresh lists ask for them.
        const bool first = !funding_;
        setState([&] { funding_ = std::move(funding); });
        if (first) {
          loadExtraInfo();
          // With status 0 the channel has not been opened, so the lists are not requested.
          // create() loads them once it is.
          if (funding_->status != 0) loadLists();
        }
      } else if (const Json* error = fundingReplyPart(reply, "error")) {
        NMBErrorHandler::handleError(error);
      }
    }));
  }

  void loadLists() {
    loadSupporters();
    loadActivities();
    loadSeasons();
  }

  // Runs `store` with the reply's "data"; an error reply gets its toast.
  template <class Store>
  void load(runtime::Future<Json> request, std::uint64_t& counter, Store store) {
    // The counter is a member of seq_ and is captured by reference, so it must live as long as the
    // callback can run. whileMounted ensures this by not running it after the state is gone.
    const auto seq = ++counter;
    request.then(whileMounted([seq, &counter, store](const Json& reply) {
      if (seq != counter) return;
      if (const Json* data = fundingReplyPart(reply, "data")) {
        store(*data);
      } else if (const Json* error = fundingReplyPart(reply, "error")) {
        NMBErrorHandler::handleError(error);
      }
    }));
  }

  void loadExtraInfo() {
    if (groupId_.empty() || featureType_.empty()) return;
    // Fixed when the request is made, so the reply is parsed for the feature it was asked for,
    // even if the route changes before it arrives.
    const auto type = featureTypeValue();
    load(NMBHttpClient::getRequest(api({"extra_info"})), seq_.extra,
         [this, type](const Json& data) {
           auto model = NMBFundingFeatureTypeModel::fromJson(type, data);
           setState([&] { extraInfo_ = std::move(model); });
         });
  }

  void loadSupporters() {
    // The season is part of the request, so this load cannot run before the funding is there.
    if (!funding_) return;
    const auto url = api({"users"}, {{"season", std::to_string(funding_->season)}});
    const auto params =
        channels::Value::map({{"start", std::int64_t{0}}, {"count", kSupportersAsked}});
    load(NMBHttpClient::getRequest(url, params), seq_.users, [this](const Json& data) {
      auto users = record_json::optionalRecordList(record_json::object(data, "users reply"),
                                                   "users", FundingUser::fromJson);
      // An empty or missing list stores nothing: the block stays hidden on a first load, and
      // supporters already shown remain.
      if (!users || users->empty()) return;
      // Every supporter of the reply, in its order.
      setState([&] { supporters_ = std::move(users); });
    });
  }

  void loadActivities() {
    load(NMBHttpClient::getRequest(api({"topics"})), seq_.activities, [this](const Json& data) {
      auto activities = record_json::optionalRecordList(
          record_json::object(data, "activities reply"), "activities", FundingActivity::fromJson);
      // Someone who can post gets the block even when it is empty, since posting starts from
      // there. For others an empty reply changes nothing. The right to post is judged when the
      // reply arrives, not when the request goes out.
      if (!canPostActivity() && (!activities || activities->empty())) return;
      setState([&] { activities_ = activities.value_or(std::vector<FundingActivity>{}); });
    });
  }

  void loadSeasons() {
    load(NMBHttpClient::getRequest(api({"seasons"})), seq_.seasons, [this](const Json& data) {
      auto seasons = record_json::optionalRecordList(record_json::object(data, "seasons reply"),
                                                     "seasons", FundingSeason::fromJson);
      // As with the supporters, an empty reply leaves the block as it was.
      if (!seasons || seasons->empty()) return;
      setState([&] { seasons_ = std::move(seasons); });
    });
  }

  void create(bool autoFunding) {
    // The flag travels as the integer 1 or 0, not as a boolean.
    const auto params = channels::Value::map({{"auto_funding", std::int64_t{autoFunding ? 1 : 0}}});
    NMBHttpClient::postRequest(api({"create"}), params)
        .then(whileMounted([this](const Json& reply) {
          if (const Json* data = fundingReplyPart(reply, "data")) {
            auto funding = NMBGroupFeatureFunding::fromJson(*data);
            // The group already held replaces whatever the reply has, because ownership, the title
            // and the support button depend on it.
            funding.group = funding_ ? funding_->group : std::nullopt;
            // The channel just opened: funding loads still out predate it.
            ++seq_.funding;
            setState([&] { funding_ = std::move(funding); });
            // These follow setState because the supporters' request takes its season from the
            // funding just stored, and the alert below reads its template id and group.
            if (funding_->status != 0) loadLists();
            bus().sendEvent("createFundingSuccess", Json{{"group_id", groupId_}}, true);
            showCollectionAlert();
          } else if (const Json* error = fundingReplyPart(reply, "error")) {
            NMBErrorHandler::handleError(error);
          }
        }));
  }

  // Events.
  void onGroupUpdated(const Json& args) {
    // The group arrives as JSON text inside the arguments, so it has to be decoded before it can
    // be read as a record.
    const std::string text = runtime::json::requiredText(args, "group");
    const NMBGroup group = NMBGroup::fromJson(runtime::json::decode(text));
    if (group.id != groupId_ || !funding_ || !funding_->group) return;
    // Just the role is taken over and the other group fields keep their loaded values. support()
    // reads the role on the next tap, so someone who has joined in the meantime can be led to the
    // purchase.
    setState([&] { funding_->group->member_role = group.member_role; });
  }

  void onPurchase(const Json& args) {
    if (fundingArgText(args, "type") != "buy_shop_item") return;
    const auto shopId = fundingArgText(args, "shop_id");
    if (!shopId || !funding_ || !funding_->funding_beanshop) return;
    // Purchases in other shops do not count for this funding and cause no reload.
    if (*shopId != funding_->funding_beanshop->id) return;
    // Taken before the reload, which may change the status. The supporters are asked for
    // separately because loadFunding() fetches the lists only on the first load.
    const bool started = funding_->status != 0;
    loadFunding();
    if (started) loadSupporters();
    NMBBrakkenLogger::logger("finish_group_funding", eventAttributes());
  }

  void onEventPosted(const Json& args) {
    if (!funding_ || funding_->status == 0) return;
    // Both the group and the feature must match, as the bus also carries posts made for other
    // groups or features. A missing argument fails the comparison.
    if (fundingArgText(args, "group_id") != groupId_) return;
    if (fundingArgText(args, "event_feature_type") != featureType_) return;
    loadActivities();
  }

  void onScroll() {
    // The offset can be read only while a scroll view is attached to the controller.
    if (!scroll_->hasClients()) return;
    const bool shown = scroll_->offset() >= NMBFeatureFundingPage::kTitleThreshold;
    // Scroll events come in quick succession; the page is rebuilt only when the threshold is
    // crossed in either direction.
    if (shown != titleShown_) setState([&] { titleShown_ = shown; });
  }

  // The bubble moves once its width is known.
  void scheduleBubbleMeasure() {
    // Width 0 means not yet measured. Sizes exist only after layout, hence the callback at the end
    // of the frame.
    if (bubbleWidth_ != 0) return;
    ui::SchedulerBinding::instance().addPostFrameCallback(
        whileMounted([this](runtime::Duration) { measureBubble(); }));
  }
  void measureBubble() {
    // Several callbacks can be queued, since each run of dependenciesChanged may add one. Once one
    // of them has succeeded, the others stop here.
    if (bubbleWidth_ != 0) return;
    ui::Element* element = bubbleKey_->currentElement();
    const double width = element != nullptr ? element->size().width : 0;
    if (width > 0) {
      setState([&] { bubbleWidth_ = width; });
    } else {
      // Until the funding is loaded the bubble is not in the tree and its width reads as 0, so the
      // measurement is tried again after a later frame.
      scheduleBubbleMeasure();
    }
  }

  // Actions.
  void support() {
    // Support is possible only while the funding is running, although the progress block is shown
    // in other states as well.
    if (!funding_ || !funding_->group || funding_->status != 1) return;
    const auto role = funding_->group->member_role;
    // Roles 1001 and 1002 go to the purchase link; any other role is sent to the link for joining
    // the group first.
    if (role == 1001 || role == 1002) {
      funding_links::open(funding_->buy_feature_uri, true);
    } else {
      funding_links::open(funding_links::join(groupId_));
    }
  }

  void onOpenBarTap() {
    if (!funding_) return;
    // While the funding is waiting, a tap only explains why, with a single button and nothing to
    // create.
    if (funding_->is_waiting) {
      NMBAlertManager::showCommonAlert(
          {ui::make<NMBAlertConfirmAction>(NMBAlertActionArgs{.title = "我知道了"})}, context(),
          funding_->alert_desc, {.title = funding_->alert_title});
      return;
    }
    showOpenAlert();
  }

  void showOpenAlert() {
    // Reset for each alert, so a box unticked in an earlier, cancelled one does not carry over.
    autoRenew_ = true;
    // Offered means that the flag is present, whatever its value. Without it no check box is shown
    // and create() gets false.
    const bool offered = funding_->auto_funding.has_value();
    const std::string title =
        funding_->alert_title.empty() ? "确定开启此功能的小组共建吗？" : funding_->alert_title;
    const std::string message =
        funding_->alert_desc.empty()
            ? "开启后，组员可通过小组简介页和小组首页的活动区看到小组共建的页面。\n"
              "（小组首页活动区仅会展示进行中的共建功能）"
            : funding_->alert_desc;
    ui::WidgetPtr check;
    if (offered) {
      check = ui::make<AutoFundingCheckWidget>(
          whileMounted([this](bool checked) { autoRenew_ = checked; }));
    }
    // autoRenew_ is read when the button is pressed, not when the alert is built, so the last
    // state of the check box counts.
    auto confirm = whileMounted([this, offered] { create(offered && autoRenew_); });
    NMBAlertManager::showCommonAlert(
        {ui::make<NMBAlertCancelAction>(NMBAlertActionArgs{.title = "取消"}),
         ui::make<NMBAlertConfirmAction>(
             NMBAlertActionArgs{.title = "确认开启", .onPressed = confirm})},
        context(), message, {.title = title, .child = check});
  }

  void showCollectionAlert() {
    // The new-activity link is made from the template id and the group, so without either there is
    // nothing to suggest.
    if (!funding_ || funding_->event_template_id.empty() || !funding_->group) return;
    // The values are copied and this is not captured, so the button works even if the page is gone
    // by the time it is pressed.
    auto go = [groupId = groupId_, templateId = funding_->event_template_id,
               group = funding_->group, featureType = featureType_] {
      if (auto link = funding_links::newActivity(groupId, templateId, group, featureType)) {
        funding_links::open(*link);
      }
    };
    NMBAlertManager::showCommonAlert(
        {ui::make<NMBAlertCancelAction>(NMBAlertActionArgs{.title = "稍后"}),
         ui::make<NMBAlertConfirmAction>(NMBAlertActionArgs{.title = "去征集", .onPressed = go})},
        context(),
        "小组共建中心提供的个性化功能是需要组员共同建设完成的，除了呼吁组员参与共建以外也向组员征集"
        "个性化功能所需的素材吧！",
        {.title = "发布一个活动，向组员征集创意吧"});
  }

  // Views.
  ui::WidgetPtr topBand(ui::BuildContext& context) {
    const NMBColors& colors = NMBColors::current(context);
    ui::WidgetList layers = {ui::make<ui::Positioned>({
        .left = 0,
        .top = 0,
        .child = ui::make<NMBButton>({
            .onPressed = [] { URLRouter::closePage(true); },
            .child = ui::make<ui::SizedBox>({
                .width = 44,
                .height = 44,
                .child = ui::make<ui::Center>(
                    {.child = funding_ui::hostIcon(context, "ic_arrow_back", 24, colors.neutral1)}),
            }),
        }),
    })};
    if (titleShown_) {
      const std::string name = funding_ && funding_->group ? funding_->group->name : "";
      // Clear of the back button on both sides, so a long name stays centred and never covers it.
      layers.push_back(ui::Positioned::fill(
          ui::make<ui::Center>({.child = funding_ui::text(name + "小组共建",
                                                          NMBTextStyles::h3(colors.neutral1), 1)}),
          44, 0, 44, 0));
    }
    return ui::make<ui::SizedBox>(
        {.height = 44, .child = ui::make<ui::Stack>({.children = std::move(layers)})});
  }

  // The blocks as slivers: the few fixed blocks at the top, then the supporters, the activity
  // cards and the season rows, which are built only as they scroll into view.
  ui::WidgetPtr content(ui::BuildContext& context) {
    ui::WidgetList top;
    // Puts a gap of 12 before each block except the first, so the column never begins with empty
    // space.
    auto spaced = [&](ui::WidgetPtr block) {
      if (!top.empty()) top.push_back(funding_ui::gap(0, 12));
      top.push_back(std::move(block));
    };
    if (funding_) {
      top.push_back(ui::make<FundingHeaderWidget>(*funding_));
      spaced(buildFundingPreview(*funding_, extraInfo_, groupId_, featureTypeValue(), isOwner()));
      spaced(ui::make<FundingProgressWidget>(FundingProgressWidget::Args{
          .funding = *funding_,
          .groupId = groupId_,
          .featureType = featureType_,
          .bubbleWidth = bubbleWidth_,
          .bubbleKey = bubbleKey_,
          .onSupport = whileMounted([this] { support(); }),
      }));
    }
    // Has to be read before top is moved into the column below; afterwards the list no longer
    // tells whether there were blocks.
    bool blocksAbove = !top.empty();
    ui::WidgetList slivers = {ui::make<ui::SliverPadding>({
        .padding = ui::EdgeInsets::only({.left = 12, .top = 20, .right = 12}),
        .sliver = ui::make<ui::SliverToBoxAdapter>(ui::make<ui::Column>(
            {.crossAxisAlignment = ui::CrossAxisAlignment::stretch, .children = std::move(top)})),
    })};
    // Each list block brings its own gap, and only if something stands above it. The lists load
    // independently, so any of them may turn out to be the first.
    auto block = [&](ui::WidgetPtr sliver) {
      if (blocksAbove) slivers.push_back(ui::make<ui::SliverToBoxAdapter>(funding_ui::gap(0, 12)));
      blocksAbove = true;
      slivers.push_back(ui::make<ui::SliverPadding>(
          {.padding = ui::EdgeInsets::symmetric(12, 0), .sliver = std::move(sliver)}));
    };
    if (supporters_) {
      block(ui::make<FundingUsersWidget>(groupId_, featureType_, *supporters_,
                                         funding_ ? funding_->season : 0));
    }
    if (activities_) {
      block(ui::make<FundingActiviesWidget>(FundingActiviesArgs{
          .activities = activities_,
          .groupId = groupId_,
          .group = funding_ ? funding_->group : std::nullopt,
          .eventTemplateId = funding_ ? std::optional(funding_->event_template_id) : std::nullopt,
          .featureType = featureTypeValue(),
          .featureTypeText = featureType_,
          .canPost = canPostActivity(),
      }));
    }
    if (seasons_) block(ui::make<FundingSeasonsWidget>(*seasons_, groupId_, featureType_));
    // The bar is 44 high plus the bottom inset, and 15 more keeps the last block clear of it: with
    // an inset of 34 the space is 93 and the bar takes 78. Without the bar, 15 is enough.
    const double bottom = openBarShown() ? ui::MediaQuery::paddingOf(context).bottom + 59 : 15;
    slivers.push_back(ui::make<ui::SliverToBoxAdapter>(funding_ui::gap(0, bottom)));
    return ui::make<ui::CustomScrollView>({.controller = scroll_, .slivers = std::move(slivers)});
  }

  ui::WidgetPtr openBar(ui::BuildContext& context) {
    const double bottom = ui::MediaQuery::paddingOf(context).bottom;
    const ui::Color white(0xFFFFFFFF);
    // Seasons count from 0 but are shown from 1: season 2 reads as the third. The very first one
    // gets a label without a number.
    const auto season = funding_->season;
    auto label = season == 0
                     ? funding_ui::text("开启共建通道", NMBTextStyles::h3(white))
                     : funding_ui::text("开启第 " + std::to_string(season + 1) + " 期共建通道",
                                        NMBTextStyles::p3(white));
    return ui::make<ui::GestureDetector>({
        .onTap = [this] { onOpenBarTap(); },
        .behavior = ui::HitTestBehavior::opaque,
        .child = ui::make<ui::Container>({
            .padding = ui::EdgeInsets::only({.bottom = bottom}),
            .color = NMBColors::current(context).greenBright,
            .height = bottom + 44,
            .child = ui::make<ui::Center>({.child = label}),
        }),
    });
  }

  // One counter for each kind of load, so that a new request of one kind does not discard the
  // pending reply of another.
  struct Sequences {
    std::uint64_t funding = 0;
    std::uint64_t extra = 0;
    std::uint64_t users = 0;
    std::uint64_t activities = 0;
    std::uint64_t seasons = 0;
  };

  std::string groupId_;
  std::string userId_;
  std::string featureType_;
  // Changed without setState, because nothing in the page's own build depends on it.
  bool autoRenew_ = true;
  std::optional<NMBGroupFeatureFunding> funding_;
  // Null until it is loaded, and also for an unknown feature type.
  std::shared_ptr<const NMBFundingFeatureTypeModel> extraInfo_;
  // For this and the two lists below, none hides the block, while an empty activity list still
  // shows one.
  std::optional<std::vector<FundingUser>> supporters_;
  std::optional<std::vector<FundingActivity>> activities_;
  std::optional<std::vector<FundingSeason>> seasons_;
  bool titleShown_ = false;
  double bubbleWidth_ = 0;
  Sequences seq_;
  std::shared_ptr<ui::ScrollController> scroll_ = std::make_shared<ui::ScrollController>();
  // Handed to the progress block, which gives the bubble this key; measureBubble() finds the
  // laid-out element through it.
  std::shared_ptr<ui::GlobalKey<>> bubbleKey_ = std::make_shared<ui::GlobalKey<>>();
  std::vector<ui::ListenerHandle> listeners_;
  ui::ListenerHandle scrollHandle_;
};

}  // namespace

std::unique_ptr<ui::StateBase> NMBFeatureFundingPage::createState() const {
  return std::make_unique<FundingPageState>();
}

}  // namespace app
