/*
 * Confirms the purchase of a shop item or the sending of a gadget already held, with an optional
 * recipient, message and gift box. The page state handles page tracking and replacement alerts,
 * and hosts the content. The content state derives its view on each build from the arguments plus
 * the user's own choices: picked_ fills in a missing recipient, chosenBox_ overrides the default
 * box, and the text controller holds the message. Picking a recipient switches the sheet from
 * recipient mode to buying, and buy() then passes a copy of the item or gadget to sendUtil.
 */
#include "module/pages/beans/beans_shop_item_alert_page.hpp"

#include <algorithm>

#include "module/main/app_globals.hpp"
#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/beans_box_shop.hpp"
#include "module/pages/beans/beans_manager.hpp"
#include "module/pages/beans/beans_shop_header_widget.hpp"
#include "module/pages/beans/beans_shop_item_price_widget.hpp"
#include "module/pages/beans/send_util.hpp"
#include "module/services/event_bus.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_brakken_logger.hpp"
#include "module/services/page_event_manager.hpp"
#include "module/services/page_lifecycle_binding.hpp"
#include "module/services/user_manager.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/times.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/runtime/text.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/text_input/focus_node.hpp"
#include "platform/ui/text_input/text_editing_controller.hpp"
#include "platform/ui/text_input/text_field.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

// Serves both as the field's limit and as the denominator of the counter beside it, so the two
// cannot disagree.
constexpr int kMessageMaxLength = 50;

// 1.0 stands in when the context has no MediaQuery above it, so an icon can still be requested
// there.
double itemPixelRatio(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
}

ui::WidgetPtr itemHostIcon(ui::BuildContext& context, const std::string& name, double size,
                           ui::Color tint) {
  return ui::make<ui::Image>({.image = ImageLoader::loadLocalImage(name, itemPixelRatio(context)),
                              .width = size,
                              .height = size,
                              .color = tint});
}

// An item takes precedence: if there is one without a box shop the result is null, and the gadget
// is not looked at. The pointer refers into args, so it must not be kept longer than they live.
const BeansShop* itemBoxShopOf(const BeansShopItemAlertArgs& args) {
  if (args.item) return args.item->box_beanshop ? &*args.item->box_beanshop : nullptr;
  if (args.gadget && args.gadget->baseInfo && args.gadget->baseInfo->box_beanshop) {
    return &*args.gadget->baseInfo->box_beanshop;
  }
  return nullptr;
}

// The URL under which page tracking records this sheet. An item's id wins over a gadget's, and a
// gadget without baseInfo gives an empty id.
std::string itemTrackingUrl(const BeansShopItemAlertArgs& args) {
  if (args.item) return beansAppUrl({"beans", "shop_item", args.item->id});
  const std::string id =
      args.gadget && args.gadget->baseInfo ? args.gadget->baseInfo->id : std::string();
  return beansAppUrl({"beans", "gadget", id});
}

// The count-down banner of a time-limited gadget, refreshed every second until it runs out.
class ExpiredTimeBanner : public ui::StatefulWidget {
 public:
  explicit ExpiredTimeBanner(std::string expireTime) : expireTime(std::move(expireTime)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
  std::string expireTime;
};

class ExpiredTimeBannerState final : public ui::State<ExpiredTimeBanner> {
 public:
  void initState() override {
    // The tick changes no field. It just rebuilds, and build works out the time left afresh, so a
    // late or skipped tick cannot make the countdown drift.
    timer_ = runtime::Timer::periodic(runtime::seconds(1), [this](runtime::Timer&) {
      if (mounted()) setState();
    });
  }
  // The timer callback holds a raw this, so the timer has to stop before the state goes away.
  void dispose() override { timer_.cancel(); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& colors = NMBColors::current(context);
    const std::string left = times::formattedHourMinuteSecondForExpiredTime(widget().expireTime);
    std::string text;
    // An empty string is taken to mean that the time is up. The expired text no longer changes, so
    // the ticks stop here. This also covers a gadget that had expired before the first build,
    // since initState has started the timer by then.
    if (left.empty()) {
      timer_.cancel();
      text = "限时礼物超时未赠送，已过期！";
    } else {
      text = "限时礼物将在 " + left + " 后消失，快去送出吧！";
    }
    return ui::make<ui::Container>({
        .alignment = ui::Alignment::center(),
        .decoration = ui::BoxDecoration{.color = colors.orangeBright.withAlpha(10),
                                        .borderRadius = ui::BorderRadius::circular(9)},
        .height = 38,
        .margin = ui::EdgeInsets{15, 15, 15, 10},
        .child = ui::make<ui::Text>(text, ui::TextArgs{.style = NMBTextStyles::p5(colors.orange)}),
    });
  }

 private:
  runtime::Timer timer_;
};

std::unique_ptr<ui::StateBase> ExpiredTimeBanner::createState() const {
  return std::make_unique<ExpiredTimeBannerState>();
}

class ItemPageState final : public ui::State<BeansShopItemAlertPage>, public NMBAlertAbstractState {
 public:
  void initState() override {
    // A confirmation opened by automatic redirect is not tracked as a page of its own. tracked_
    // records whether a push took place, so that deactivate pops just what was pushed here.
    if (!widget().args.isAutoRedirect) {
      (void)PageEventManager::pushPage(itemTrackingUrl(widget().args));
      tracked_ = true;
    }
  }
  void deactivate() override {
    if (tracked_) PageEventManager::popPage();
    // Cleared so that a second deactivate cannot pop an entry pushed by another page.
    tracked_ = false;
  }
  void updateChild(std::shared_ptr<const NMBAlert> alert) override {
    setState([&] { replacement_ = std::move(alert); });
  }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    // A replacement set through updateChild hides the confirmation; setting a null one shows it
    // again.
    ui::WidgetPtr child = replacement_;
    if (!child) {
      const auto& args = widget().args;
      // The content needs one of the two: without an item, itemBlock reads the gadget with no test
      // of its own. Arguments with neither therefore get an empty box.
      if (args.item || args.gadget) {
        child = std::make_shared<const BeansShopItemAlertContent>(args);
      } else {
        child = ui::SizedBox::shrink();
      }
    }
    return NMBAlertManager::slideTransitionAnimation(child, context);
  }

 private:
  bool tracked_ = false;
  ui::WidgetPtr replacement_;
};

class ItemContentState final : public ui::State<BeansShopItemAlertContent>,
                               public PageLifecycleObserver {
 public:
  void initState() override {
    lifecycle_ = PageLifecycleBinding::addObserver(*this);
    focus_ = std::make_shared<ui::FocusNode>("beans message");
    // Focus changes the layout: the keyboard gap, the field's width, its length limit and the
    // counter all depend on hasFocus(), so a focus change has to rebuild the sheet.
    focusListener_ = focus_->listen(whileMounted([this] { setState(); }));
    controller_ = std::make_shared<ui::TextEditingController>();
  }
  void dispose() override {
    lifecycle_.reset();
    // The listener is released before the node it watches is disposed, so the node cannot call
    // back into a state that is being torn down.
    focusListener_.reset();
    focus_->dispose();
    controller_->dispose();
  }

  // The event makes a listening shop sheet load again. When that sheet hosts this page, the new
  // balance and hint come back through the arguments. Without a hint nothing is sent.
  void onPageShow() override {
    PageLifecycleObserver::onPageShow();
    if (widget().args.beansHint) bus().sendEvent("beansHintExist");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // The chooser takes the place of the body inside the same state, so the typed message and the
    // picked recipient survive while it is open.
    ui::WidgetPtr child = boxChooserShown_ && boxChooser_ ? boxChooser_ : body(context);
    // Keys 0 and 1 make the body and the chooser different subtrees for the transition, and
    // direction_ gives the way it slides.
    return NMBAlertManager::slideTransitionAnimation(
        ui::make<ui::KeyedSubtree>(
            {.key = ui::valueKey(boxChooserShown_ && boxChooser_ ? 1 : 0), .child = child}),
        context, {.direction = direction_});
  }

 private:
  const BeansShopItemAlertArgs& args() const { return widget().args; }
  // A recipient given in the arguments wins over one picked here, so picked_ matters just while
  // args().target is unset.
  std::optional<BeansShopTarget> recipient() const {
    return args().target ? args().target : picked_;
  }
  // True while a recipient is wanted but not known yet; the sheet then shows the recipient button
  // and leaves out the buy action. With showTarget false it is false even without a recipient, and
  // the purchase goes ahead with none.
  bool recipientMode() const { return args().showTarget && !recipient(); }
  // Looks first at the user's choice, then at the box shop's default, and otherwise gives none.
  // The price check, the box row and buy() all come through here, so the box that is checked is
  // also the one that is sent.
  std::optional<BeansShopItem> chosenBox() const {
    if (chosenBox_) return chosenBox_;
    const BeansShop* shop = itemBoxShopOf(args());
    return shop ? shop->default_item : std::nullopt;
  }
  // Used as the hint in the input and as the message sent when the field is empty, so the user
  // sees beforehand what will go out.
  std::string defaultMessage() const {
    if (args().item) return args().item->default_msg;
    return args().gadget && args().gadget->baseInfo ? args().gadget->baseInfo->default_msg : "";
  }
  // A message needs someone to read it, so the field appears once there is a recipient, and then
  // just if withMsg allows it.
  bool messageShown() const { return args().withMsg && recipient().has_value(); }

  ui::WidgetPtr body(ui::BuildContext& context) {
    // Worked out again on each build, so a new balance or another box updates the button at once.
    const bool enabled = BeansShopItemAlertContent::canBuy(args(), chosenBox());
    ui::WidgetList actions{ui::make<NMBAlertCancelAction>({.title = "取消", .enabled = true})};
    // buy() does not test for a missing recipient itself; leaving the action out here is what
    // keeps the user from sending before one is picked.
    if (!recipientMode()) {
      // A screen 320 wide gets a button of at least 120; from 334 on the minimum is 167.
      const double width = Utils::screenSize().width < 334 ? 120 : 167;
      actions.push_back(ui::make<NMBAlertAction>({
          .style = NMBAlertActionStyle::normal,
          .child = ui::make<ui::Padding>({
              .padding = ui::EdgeInsets{0, 8, 15, 8},
              .child = ui::make<ui::Align>({
                  .alignment = ui::Alignment::centerRight(),
                  .child = std::make_shared<const NMBCommonButton>(
                      args().actionName,
                      NMBCommonButtonArgs{
                          .colorType = NMBButtonColorType::greenP,
                          .cornerRadius = 9,
                          .height = 40,
                          .isEnable = enabled,
                          .minWidth = width,
                          .onPressed = [this] { buy(); },
                          .padding = ui::EdgeInsets::symmetric(35),
                          .sizeType = NMBButtonSizeType::xLarge,
                          // A caption from the server is one line inside the button.
                          .titleOverflow = ui::TextOverflow::ellipsis,
                      }),
              }),
          }),
          .enabled = enabled,
      }));
    }
    return NMBAlert::alertContent(
        column(context), context, NMBAlertHeightType::fit,
        {.actionsContent = NMBAlert::actionsWidget(context, actions, false)});
  }

  double keyboardGap() const {
    // Without focus no room is reserved, even if a keyboard is open for something else.
    if (!focus_->hasFocus()) return 0;
    // The keyboard as the module's navigator sees it (a sheet's own media query may hide it).
    ui::Element* navigator = navigatorKey()->currentContext();
    ui::BuildContext& where = navigator ? *navigator : context();
    if (!ui::MediaQuery::maybeOf(where)) return 0;
    // The action bar below the content already takes up part of the keyboard's height, so just the
    // rest counts: an inset of 300 with a bar of 60 gives 240, and an inset of 40 gives 0.
    return std::max(0.0,
                    ui::MediaQuery::viewInsetsOf(where).bottom - NMBAlert::actionsContentHeight());
  }

  ui::WidgetPtr column(ui::BuildContext& context) {
    const auto& colors = NMBColors::current(context);
    const auto& a = args();
    // baseInfo is optional, so code that reads the definition has to allow for null; a gadget
    // without it is drawn with an empty name.
    const NMBBaseGadget* definition =
        a.gadget && a.gadget->baseInfo ? &*a.gadget->baseInfo : nullptr;
    const std::string name = a.item ? a.item->name : definition ? definition->name : "";
    ui::WidgetList children;
    // In recipient mode the header names the thing to be given. Once there is a recipient it shows
    // the title from the arguments, and the header's own default if that is empty.
    children.push_back(ui::make<BeansShopHeaderWidget>({
        .title = recipientMode() ? name : a.title,
        .beansCount = a.beansCount,
        .recipientMode = recipientMode(),
        .target = recipient(),
        .onTargetTap = [this] { pickRecipient(); },
        .onBalanceTap = [this] { balanceTap(); },
    }));
    const bool expiring = a.gadget && !a.gadget->expire_time.empty();
    if (expiring)
      children.push_back(std::make_shared<const ExpiredTimeBanner>(a.gadget->expire_time));
    children.push_back(ui::make<ui::SizedBox>({.height = 10}));

    // h is the height left for the scrolling part. The 40 equals the 10 above it plus the 30
    // below, and the 63 equals the banner's 38 plus its margins of 15 and 10. With a content
    // height of 500 and a bar of 60, h starts at 341, falls to 271 with the message field and to
    // 208 with the banner as well, and a gap of 100 then leaves 108.
    double h = BeansManager::getAlertContentHeight() - NMBAlert::actionsContentHeight() - 59 - 40;
    if (messageShown()) h -= 70;
    if (expiring) h -= 63;
    const double gap = keyboardGap();
    // The scrolling part gives up the gap just while the content is taller than its minimum
    // height; at the minimum it keeps its size.
    if (gap > 0 &&
        BeansManager::getAlertContentHeight() > BeansManager::kBeansAlertContentMinHeight()) {
      h -= gap;
    }
    // On a low screen the deductions can exceed the height, and a negative maximum is not a valid
    // constraint, hence the clamp to zero.
    children.push_back(ui::make<ui::ConstrainedBox>({
        .constraints = ui::BoxConstraints(0, INFINITY, 0, std::max(0.0, h)),
        .child = ui::make<ui::SingleChildScrollView>({
            .padding = ui::EdgeInsets{15, 5, 15, 0},
            .child = itemBlock(context),
        }),
    }));
    if (messageShown()) {
      children.push_back(ui::make<ui::SizedBox>(
          {.height = 96, .child = ui::make<ui::Center>({.child = messageInput(context)})}));
    } else {
      children.push_back(ui::make<ui::SizedBox>({.height = 30}));
    }
    // An empty strip as high as the covered part lifts the message field above the keyboard.
    if (gap > 0) children.push_back(ui::make<ui::SizedBox>({.height = gap}));
    if (a.beansHint) children.push_back(hintBanner(context, *a.beansHint, colors));
    return ui::make<ui::Column>({
        .mainAxisSize = ui::MainAxisSize::min,
        .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
        .children = std::move(children),
    });
  }

  // The arrow is a span inside the text, so it follows the last word when the hint wraps. A hint
  // without text still shows the arrow and stays tappable.
  ui::WidgetPtr hintBanner(ui::BuildContext& context, const BeansHint& hint,
                           const NMBColors& colors) {
    const auto style = NMBTextStyles::h4(colors.orange);
    // The url is copied into the closure, since the hint belongs to arguments that a rebuild may
    // replace before the tap.
    return ui::make<ui::GestureDetector>({
        .onTap = [url = hint.url] { (void)URLRouter::routeURL(url, false); },
        .child = ui::make<ui::Container>({
            .padding = ui::EdgeInsets::symmetric(0, 10),
            .decoration = ui::BoxDecoration{.color = colors.orangeBright.withOpacity(0.1),
                                            .borderRadius = ui::BorderRadius::circular(9)},
            .margin = ui::EdgeInsets{15, 0, 15, 15},
            .child = ui::make<ui::Center>({.child = ui::Text::rich(std::make_shared<ui::TextSpan>(
                                               ui::TextSpan::Args{
                                                   .children =
                                                       {
                                                           std::make_shared<ui::TextSpan>(
                                                               hint.text.value_or("") + " ", style),
                                                           std::make_shared<ui::WidgetSpan>(
                                                               ui::WidgetSpan::Args{
                                                                   .child = itemHostIcon(
                                                                       context,
                                                                       "ic_arrow_forward_xs", 10,
                                                                       colors.orange),
                                                                   .alignment = ui::
                                                                       PlaceholderAlignment::middle,
                                                               }),
                                                       },
                                               }))}),
        }),
    });
  }

  // A labelled row: label (with a picture and an arrow when tappable), then a count, a price or
  // "免费", above a divider. A held count is shown as a count also when it is 0: holding none is
  // not "free".
  ui::WidgetPtr buyRow(ui::BuildContext& context, const std::string& label,
                       const std::optional<std::string>& iconUrl, std::optional<std::int64_t> count,
                       std::int64_t price, std::function<void()> onTap) {
    const auto& colors = NMBColors::current(context);
    const auto labelStyle = NMBTextStyles::p5(colors.neutral4);
    const auto valueStyle = NMBTextStyles::p5(colors.neutral1);
    ui::WidgetPtr left = ui::make<ui::Text>(label, ui::TextArgs{.style = labelStyle});
    // iconUrl is used just in this branch, so a row without onTap shows neither picture nor arrow.
    // The opaque hit test makes the gaps between the parts tappable too.
    if (onTap) {
      left = ui::make<ui::GestureDetector>({
          .onTap = std::move(onTap),
          .behavior = ui::HitTestBehavior::opaque,
          .child = ui::make<ui::Row>({
              .mainAxisSize = ui::MainAxisSize::min,
              .children = {left,
                           ui::make<ui::Padding>({
                               .padding = ui::EdgeInsets::symmetric(4),
                               .child = ui::make<ui::Image>(
                                   {.image = ImageLoader::load(iconUrl.value_or("")),
                                    .width = 24,
                                    .height = 24}),
                           }),
                           itemHostIcon(context, "ic_arrow_forward_xs", 10, colors.overlay30)},
          }),
      });
    }
    // The value gives way to the label: a count or price of any length is cut, not pushed out.
    const auto value = [&valueStyle](std::string text) {
      return ui::make<ui::Text>(
          std::move(text),
          ui::TextArgs{.style = valueStyle, .overflow = ui::TextOverflow::ellipsis, .maxLines = 1});
    };
    ui::WidgetPtr right;
    // The count is tested first: a count of 0 gives "x0" whatever the price. Without a count, a
    // price of 30 gives the beans icon and 30, and a price of 0 gives "免费".
    if (count) {
      right = value("x" + std::to_string(*count));
    } else if (price != 0) {
      right = ui::make<ui::Row>({
          .mainAxisSize = ui::MainAxisSize::min,
          .children = {ui::make<ui::Image>(
                           {.image = std::make_shared<ui::AssetImage>(kBeansIconAsset),
                            .width = 10,
                            .height = 10}),
                       ui::make<ui::Flexible>({.child = value(std::to_string(price))})},
      });
    } else {
      right = value("免费");
    }
    // Without Flexible the row would lay the value out at its full width, and the ellipsis would
    // not apply.
    right = ui::make<ui::Flexible>({
        .child = ui::make<ui::Padding>({.padding = ui::EdgeInsets{10, 0, 0, 0}, .child = right}),
    });
    return ui::make<ui::Column>({
        .mainAxisSize = ui::MainAxisSize::min,
        .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
        .children = {ui::make<ui::Row>({.mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
                                        .children = {left, right}}),
                     ui::make<ui::SizedBox>({.height = 10}), Utils::buildDivider(context)},
    });
  }

  // Puts the picture beside a column whose rows are collected in info. Which rows appear depends
  // on item or gadget, recipient and box; an optional row brings its own gap of 10 above it.
  ui::WidgetPtr itemBlock(ui::BuildContext& context) {
    const auto& colors = NMBColors::current(context);
    const auto& a = args();
    const NMBBaseGadget* definition =
        a.gadget && a.gadget->baseInfo ? &*a.gadget->baseInfo : nullptr;
    const std::string name = a.item ? a.item->name : definition ? definition->name : "";
    const std::string description = a.item       ? a.item->description
                                    : definition ? definition->description
                                                 : "";
    const std::string picture = a.item       ? a.item->icon_url
                                : definition ? definition->picture_url
                                             : "";

    ui::WidgetList info{
        ui::make<ui::Text>(name, ui::TextArgs{.style = NMBTextStyles::h2(colors.neutral1)}),
        ui::make<ui::SizedBox>({.height = 5}),
        ui::make<ui::Text>(description, ui::TextArgs{.style = NMBTextStyles::p5(colors.neutral4)}),
        ui::make<ui::SizedBox>({.height = 20}),
    };
    if (a.item) {
      info.push_back(buyRow(context, "小栗", std::nullopt, std::nullopt, a.item->price, {}));
    } else {
      // No item means that there is a gadget, which the page state makes sure of before it builds
      // the content. The number held stands where an item shows its price.
      info.push_back(buyRow(context, "持有数量", std::nullopt, a.gadget->amount, 0, {}));
      // Shown just until a recipient is known. The price must be positive, since buyRow would
      // otherwise label a price of 0 as "免费".
      if (recipientMode() && definition && definition->shop_item &&
          definition->shop_item->price > 0) {
        info.push_back(ui::make<ui::SizedBox>({.height = 10}));
        info.push_back(buyRow(context, "当前价格", std::nullopt, std::nullopt,
                              definition->shop_item->price, {}));
      }
    }
    const auto box = chosenBox();
    // The box row waits for a recipient, and a box with an empty id is not offered. A tap on its
    // label side opens the chooser.
    if (a.showTarget && recipient() && box && !box->id.empty()) {
      info.push_back(ui::make<ui::SizedBox>({.height = 10}));
      info.push_back(buyRow(context, "礼物盒", box->icon_url, std::nullopt, box->price,
                            [this] { openBoxChooser(); }));
    }
    // Redeeming is offered for a held gadget as long as it has no recipient. Both strings must be
    // filled, since the url is the destination and the title is the link's caption.
    if (a.gadget && !recipient() && definition && definition->redeem_target &&
        !definition->redeem_target->url.empty() && !definition->redeem_target->title.empty()) {
      // A copy for the closure below, which may run after a rebuild has replaced the arguments
      // that definition points into.
      const NMBGadgetRedeemTarget target = *definition->redeem_target;
      info.push_back(ui::make<ui::SizedBox>({.height = 10}));
      // 18 high at least, and as high as the link's line; a long title ends in an ellipsis.
      info
          .push_back(
              ui::make<ui::ConstrainedBox>(
                  {
                      .constraints = ui::BoxConstraints::of({.minHeight = 18}),
                      .child =
                          ui::make<ui::Align>(
                              {
                                  .alignment = ui::Alignment::centerRight(),
                                  .child =
                                      ui::make<NMBButton>(
                                          {
                                              .onPressed =
                                                  [target] {
                                                    // The click is logged for this one feature, while
                                                    // the routing below happens for the others as well.
                                                    if (target.feature == "subject_widget") {
                                                      NMBBrakkenLogger::logger(
                                                          "click_redeem_widget",
                                                          channels::Value::map(
                                                              {{"uri", target.url}}));
                                                    }
                                                    (void)URLRouter::routeURL(target.url, true);
                                                  },
                                              .color = ui::Color::transparent(),
                                              .child = ui::make<ui::Row>({
                                                  .mainAxisSize = ui::MainAxisSize::min,
                                                  .children =
                                                      {ui::make<ui::Flexible>({
                                                           .child = ui::make<ui::Text>(
                                                               oneLineText(target.title),
                                                               ui::TextArgs{
                                                                   .style = NMBTextStyles::p5(
                                                                       colors.green),
                                                                   .overflow =
                                                                       ui::TextOverflow::ellipsis,
                                                                   .maxLines = 1}),
                                                       }),
                                                       ui::make<ui::SizedBox>({.width = 4}),
                                                       itemHostIcon(context, "ic_arrow_forward_xs",
                                                                    10, colors.overlay50)},
                                              }),
                                          }),
                              }),
                  }));
    }
    info.push_back(ui::make<ui::SizedBox>({.height = 10}));

    // The picture is 160 wide and its height follows from its proportions. Expanded gives the
    // column the remaining width, so a long name or description wraps there and does not widen the
    // row.
    return ui::make<ui::Row>({
        .crossAxisAlignment = ui::CrossAxisAlignment::start,
        .children =
            {ui::make<ui::Image>(
                 {.image = ImageLoader::load(picture), .width = 160, .fit = ui::BoxFit::contain}),
             ui::make<ui::SizedBox>({.width = 20}),
             ui::make<ui::Expanded>({.child = ui::make<ui::Column>({
                                         .mainAxisSize = ui::MainAxisSize::min,
                                         .crossAxisAlignment = ui::CrossAxisAlignment::start,
                                         .children = std::move(info),
                                     })})},
    });
  }

  ui::WidgetPtr messageInput(ui::BuildContext& context) {
    const auto& colors = NMBColors::current(context);
    const bool focused = focus_->hasFocus();
    // Unfocused, 92 is what surrounds the field: margins of 15 + 15, padding of 15 + 5 and the
    // icon part of 16 + 16 + 10. Focused, the side part is a box 50 wide and 110 is taken off. A
    // screen 375 wide gives 283 and 265.
    const double width =
        std::max(0.0, ui::MediaQuery::sizeOf(context).width - (focused ? 110 : 92));
    // The length limit applies while the field has focus. counterText is empty because the counter
    // is drawn in the side part, and onChanged goes through setState so that this counter is
    // rebuilt with each edit.
    auto field = ui::make<ui::TextField>({
        .controller = controller_,
        .focusNode = focus_,
        .decoration =
            ui::InputDecoration{
                .hintText = "附言：" + defaultMessage(),
                .hintStyle = NMBTextStyles::p5(colors.neutral4),
                .border = ui::InputBorderKind::none,
                .counterText = "",
            },
        .style = NMBTextStyles::p5(colors.neutral4),
        .maxLength = focused ? std::optional<int>(kMessageMaxLength) : std::nullopt,
        .cursorColor = colors.greenBright,
        .cursorWidth = 2,
        .onChanged = [this](const std::string& text) { setState([&] { message_ = text; }); },
    });
    ui::WidgetPtr side;
    if (focused) {
      // The counter counts graphemes, so an emoji made of several code points adds one. The button
      // above it ends editing by dropping the focus, which also brings back the compose icon.
      side = ui::make<ui::SizedBox>({
          .width = 50,
          .height = 68,
          .child = ui::make<ui::Column>({
              .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
              .children = {ui::make<NMBButton>({
                               .onPressed = [this] { focus_->unfocus(); },
                               .color = colors.greenTint,
                               .height = 24,
                               .minWidth = 35,
                               .shape = ui::RoundedRectangleBorder{ui::BorderRadius::circular(6)},
                               .child = itemHostIcon(context, "ic_done_s", 16, colors.greenBright),
                           }),
                           ui::make<ui::Padding>({
                               .padding = ui::EdgeInsets{0, 0, 0, 5},
                               .child = ui::make<ui::Text>(
                                   std::to_string(runtime::graphemeCount(message_)) + "/" +
                                       std::to_string(kMessageMaxLength),
                                   ui::TextArgs{.style = NMBTextStyles::p6(colors.neutral5)}),
                           })},
          }),
      });
    } else {
      side = ui::make<ui::Padding>(
          {.padding = ui::EdgeInsets{16, 0, 10, 0},
           .child = itemHostIcon(context, "ic_compose_s", 16, colors.neutral5)});
    }
    // The whole box is a tap target, so a tap on the icon or the padding starts editing too.
    return ui::make<ui::GestureDetector>({
        .onTap =
            [this] {
              if (focus_->canRequestFocus()) focus_->requestFocus();
            },
        .child = ui::make<ui::Container>({
            .padding = ui::EdgeInsets{15, 0, 5, 0},
            .decoration = ui::BoxDecoration{.color = colors.neutral9,
                                            .borderRadius = ui::BorderRadius::circular(9)},
            .margin = ui::EdgeInsets::symmetric(15),
            // The field takes what the side part leaves, at most its own width.
            .child = ui::make<ui::Row>({
                .children = {ui::make<ui::Flexible>({.child = ui::make<ui::SizedBox>(
                                                         {.width = width, .child = field})}),
                             ui::make<ui::Spacer>({}), side},
            }),
        }),
    });
  }

  // Collects message, recipient, query and box, then hands a copy of the item or gadget to
  // sendUtil. An item takes precedence if both are set, as elsewhere in this class.
  void buy() {
    const auto& a = args();
    // A field that was left or made empty sends the default message shown as its hint.
    const std::string message =
        controller_->text().empty() ? defaultMessage() : controller_->text();
    const auto target = recipient();
    std::optional<sendUtil::Recipient> to;
    // to stays empty without a recipient, and the call below then goes out with none.
    if (target) to = sendUtil::Recipient{*target};
    const auto query = a.query.value_or(runtime::QueryParameters{});
    const auto box = chosenBox();
    if (a.item) {
      // The arguments are read-only here, so the chosen box is written into a copy, as the
      // default_item of its box shop. That is how the choice reaches sendUtil.
      BeansShopItem item = *a.item;
      if (item.box_beanshop) item.box_beanshop->default_item = box;
      (void)sendUtil::buyBeansShopItem(item, query, a.shopID, message, to);
    } else if (a.gadget) {
      // Done as for an item, but a gadget's box shop sits one level deeper, in baseInfo, and
      // either of them may be unset.
      NMBGadget gadget = *a.gadget;
      if (gadget.baseInfo && gadget.baseInfo->box_beanshop) {
        gadget.baseInfo->box_beanshop->default_item = box;
      }
      (void)sendUtil::sendGadget(gadget, query, message, to);
    }
    // The result of the send is not looked at, so the entry records the click and not a success.
    // Without a recipient there is no user id to record and nothing is logged.
    if (target) {
      NMBBrakkenLogger::logger(
          "click_send_gift", channels::Value::map({{"user_id", target->id},
                                                   {"source", sendUtil::eventDataSource(query)}}));
    }
  }

  void balanceTap() {
    NMBBrakkenLogger::logger("click_my_beanpod", channels::Value::map({{"source", "item_list"}}));
    // If the query gives "bag_send" as its source, the page closes and does not route to the
    // backpack. An unset query is read as an empty one.
    if (sendUtil::eventDataSource(args().query.value_or(runtime::QueryParameters{})) ==
        "bag_send") {
      URLRouter::closePage();
    } else {
      (void)URLRouter::routeURL(beansAppUrl({"mine", "beans", "gadget_mine"}, true), true);
    }
  }

  void pickRecipient() {
    // The coroutine takes self and the token as parameters, which are copied into its frame.
    // Captures would be gone with the closure as soon as pickRecipient() returns, while the user
    // is still choosing.
    auto pick = [](ItemContentState* self,
                   std::weak_ptr<const bool> alive) -> runtime::Future<void> {
      const std::optional<std::string> picked = co_await UserManager::getSelectedUser();
      // No choice, or an empty one, leaves the sheet as it was.
      if (!picked || picked->empty()) co_return;
      BeansShopTarget target = BeansShopTarget::fromPickedUser(*picked, true);
      // The sheet may have been closed during the wait, so self is used just after this check.
      if (auto token = alive.lock(); !token || !*token) co_return;
      const auto& args = self->args();
      // Tested after the wait because the arguments may have changed meanwhile: a recipient that
      // they now contain is kept. Setting picked_ ends recipient mode, and the next build adds the
      // buy action.
      if (args.showTarget && !args.target && !target.id.empty()) {
        self->setState([&] { self->picked_ = std::move(target); });
      }
    };
    (void)pick(this, aliveToken());
  }

  void openBoxChooser() {
    const BeansShop* shop = itemBoxShopOf(args());
    const auto box = chosenBox();
    // The chooser needs the box shop's id and a current box to start from, so without either of
    // them the sheet stays as it is.
    if (!shop || !box) return;
    auto chooser = std::make_shared<const BeansBoxShopAlertPage>(BeansBoxShopArgs{
        .boxShopId = shop->id,
        .currentBox = *box,
        .query = args().query,
        .onChoice = whileMounted([this](const BeansShopItem& picked) {
          // picked is a reference, so it is copied before the chooser is dropped. The slide to the
          // right reverses the one that opened the chooser.
          setState([&] {
            chosenBox_ = picked;
            boxChooserShown_ = false;
            boxChooser_.reset();
            direction_ = ui::AxisDirection::right;
          });
        }),
    });
    // Widget, flag and direction change in one setState, so that one build sees all three
    // together.
    setState([&] {
      boxChooser_ = std::move(chooser);
      boxChooserShown_ = true;
      direction_ = ui::AxisDirection::left;
    });
  }

  ui::ListenerHandle lifecycle_;
  ui::ListenerHandle focusListener_;
  std::shared_ptr<ui::FocusNode> focus_;
  std::shared_ptr<ui::TextEditingController> controller_;
  // A mirror of the controller's text that feeds the counter; buy() reads the controller itself.
  std::string message_;
  // The recipient picked in this sheet; it has no effect once the arguments bring one.
  std::optional<BeansShopTarget> picked_;
  // The box picked in the chooser; it stands for the box shop's "default_item" from then on.
  std::optional<BeansShopItem> chosenBox_;
  // Shown just while boxChooserShown_ is also true; both are reset when a box is picked.
  ui::WidgetPtr boxChooser_;
  bool boxChooserShown_ = false;
  // The way the next transition slides: left into the chooser, right back to the body.
  ui::AxisDirection direction_ = ui::AxisDirection::left;
};

}  // namespace

std::unique_ptr<ui::StateBase> BeansShopItemAlertPage::createState() const {
  return std::make_unique<ItemPageState>();
}

std::unique_ptr<ui::StateBase> BeansShopItemAlertContent::createState() const {
  return std::make_unique<ItemContentState>();
}

// A held gadget adds no price of its own, so just the box counts, whereas an item adds its price
// to the box's. With a balance of 50, an item at 30 and a box at 20 pass because 50 >= 50, and a
// box at 21 fails. No box counts as 0.
bool BeansShopItemAlertContent::canBuy(const BeansShopItemAlertArgs& args,
                                       const std::optional<BeansShopItem>& box) {
  const std::int64_t boxPrice = box ? box->price : 0;
  if (args.item) {
    // Prices come from the server: a sum that overflows is more than any balance.
    std::int64_t total = 0;
    // The builtin returns true on overflow, and total then holds a wrapped value that must not be
    // compared with the balance.
    if (__builtin_add_overflow(args.item->price, boxPrice, &total)) return false;
    return args.beansCount >= total;
  }
  return args.beansCount >= boxPrice;
}

}  // namespace app
