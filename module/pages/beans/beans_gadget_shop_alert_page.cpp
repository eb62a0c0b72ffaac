/*
 * Builds the half-screen gift chooser and runs its choice through to the send. Selections live in
 * the two content pages, not here: the state reaches them through global keys, and reads the
 * selected gift, its message and the button label again on each build and once more on a press. A
 * selection callback or a settled tab sets the background colour and rebuilds, which also brings
 * the bottom bar up to date. In bag mode there is no tab controller, so the store branches are
 * skipped and the single bag page fills the sheet.
 */
#include "module/pages/beans/beans_gadget_shop_alert_page.hpp"

#include <cmath>

#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/click_action_widget.hpp"
#include "module/pages/beans/gadget_detail_content.hpp"
#include "module/pages/beans/gift_detail_content.hpp"
#include "module/pages/beans/send_util.hpp"
#include "module/services/nmb_brakken_logger.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/hex_color.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/ui/readable_color.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "module/widgets/animated/animated_color_box.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "module/widgets/tab/round_tab_indicator.hpp"
#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/tabs/tab.hpp"
#include "platform/ui/tabs/tab_bar.hpp"
#include "platform/ui/tabs/tab_bar_view.hpp"
#include "platform/ui/tabs/tab_controller.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/ticker_provider.hpp"

namespace app {
namespace {

// The index is shared by the tab bar, the pages and the tab controller, so the store must stay the
// second entry of both child lists.
constexpr int kStoreTab = 1;

// The colour of a server's colour text, or none when it cannot be read (the caller keeps its own).
std::optional<ui::Color> giftColor(const std::string& text) { return HexColor::tryParse(text); }

// The ticker mixin drives the tab controller's animation. The single ticker is enough because one
// controller is made per state, in initState().
class GadgetShopState final : public ui::State<BeansGadgetShopAlertPage>,
                              public NMBAlertAbstractState,
                              public ui::SingleTickerProviderStateMixin {
 public:
  // The default colour is set before the first build, so the sheet has a gift colour while the
  // pages have no selection to offer.
  void initState() override {
    background_ = HexColor(BeansGadgetShopAlertPage::kDefaultBackground);
    if (!widget().bagMode()) {
      // The count of 2 must match the tabs in title() and the pages in content(); index 0 opens
      // the sheet on the bag.
      tabs_ = std::make_shared<ui::TabController>(2, *this, 0);
      tabListener_ = tabs_->listen(whileMounted([this] { followTab(true); }));
    }
  }
  // The listener goes before its controller, so nothing is still subscribed when the controller is
  // disposed. In bag mode both are empty and neither step does anything.
  void dispose() override {
    tabListener_.reset();
    if (tabs_) tabs_->dispose();
  }

  // Swaps another alert into this sheet. The gift colour is dropped with the old content, so the
  // slide animation gets no background colour from here and the new alert isn't painted in the
  // last gift's colour.
  void updateChild(std::shared_ptr<const NMBAlert> alert) override {
    setState([&] {
      swapped_ = std::move(alert);
      background_.reset();
    });
  }

  // A swapped-in alert replaces the whole body, title and bottom bar included; the pages behind
  // the two keys are then no longer part of the tree.
  ui::WidgetPtr build(ui::BuildContext& context) override {
    ui::WidgetPtr child = swapped_ ? swapped_ : body(context);
    return NMBAlertManager::slideTransitionAnimation(child, context,
                                                     {.backgroundColor = background_});
  }

 private:
  // False whenever there is no controller, which lets the bag mode share the code below without a
  // check of its own.
  bool onStoreTab() const { return tabs_ && tabs_->index() == kStoreTab; }

  // The sheet takes the colour of the settled tab's selection. A page reached by a jump of the
  // pages (a drag's end, a search that scrolls them) is built only in the frame after the tab
  // settled: its selection, and the send button's, are read once it is there.
  void followTab(bool waitForPage) {
    // The controller also notifies while it is still animating to a tapped tab. Acting then would
    // take the colour before the change is over; the notification at its end gets past this line.
    if (tabs_->indexIsChanging()) return;
    // The key is chosen by the tab now current, so the test below asks whether that very page has
    // been built, not whether some page has.
    const auto& key = onStoreTab() ? storeKey_ : bagKey_;
    if (waitForPage && key->currentStateBase() == nullptr) {
      // The index is captured so that a further tab change before the frame ends makes this
      // callback do nothing; that change brings its own notification. Passing false keeps the
      // second call from waiting again, so one notification schedules one callback at the most.
      ui::SchedulerBinding::instance().addPostFrameCallback(
          whileMounted([this, index = tabs_->index()](runtime::Duration) {
            if (tabs_->index() == index) followTab(false);
          }));
      return;
    }
    // The rebuild is needed even when no colour comes back: the price, label and enabled state of
    // the send button depend on the tab and are read during the build.
    setState([&] {
      if (auto color = currentTabColor()) background_ = *color;
    });
  }

  // The colour of the selection of the tab now current: the default without a selection, none
  // (keep the current one) for a colour that cannot be read.
  std::optional<ui::Color> currentTabColor() const {
    // Two outcomes must stay distinct here: the default colour is a real answer that replaces the
    // last gift's colour, while an empty optional tells followTab() to leave background_ as it is.
    const ui::Color fallback = HexColor(BeansGadgetShopAlertPage::kDefaultBackground);
    if (onStoreTab()) {
      const auto item = GiftDetailContent::selectedOf(*storeKey_);
      return item ? giftColor(item->background_color) : fallback;
    }
    // A gadget may come without its definition, which holds the colour; it is treated like no
    // selection. The check must come before the colour is read.
    const auto gadget = GadgetDetailContent::selectedOf(*bagKey_);
    if (!gadget || !gadget->baseInfo) return fallback;
    return giftColor(gadget->baseInfo->background_color);
  }

  // Runs when the bag page reports a selection. The gadget isn't stored: sendButton() and send()
  // ask the page for it again, so this only logs and recolours.
  void bagSelected(const NMBGadget& gadget) {
    // Points into the caller's gadget and is used only during this call.
    const NMBBaseGadget* definition = gadget.baseInfo ? &*gadget.baseInfo : nullptr;
    NMBBrakkenLogger::logger(
        "beanpod_item_clicked",
        channels::Value::map({{"item_type", definition ? definition->name : std::string()}}));
    // Without a definition the sheet goes back to the default colour, whereas a definition with an
    // unreadable colour keeps the current one, because giftColor() then returns nothing.
    const std::string text =
        definition ? definition->background_color : BeansGadgetShopAlertPage::kDefaultBackground;
    // The send button follows the selection even when its colour cannot be read.
    setState([&] {
      if (auto color = giftColor(text)) background_ = *color;
    });
  }

  // The store's counterpart of bagSelected(). A shop item carries its name and colour itself, so
  // there is no missing definition to handle.
  void storeSelected(const BeansShopItem& item) {
    NMBBrakkenLogger::logger("beanpod_item_clicked",
                             channels::Value::map({{"item_type", item.name}}));
    // The rebuild happens with or without a readable colour, since the bottom bar has to show the
    // new item's price.
    setState([&] {
      if (auto color = giftColor(item.background_color)) background_ = *color;
    });
  }

  ui::WidgetPtr body(ui::BuildContext& context) {
    // The light palette is used whatever the theme, because the sheet's ground is the gift's
    // colour; texts that might not read on it are adjusted one by one with readableOn().
    const auto& colors = NMBColors::light();
    // The title row is at least 51 high and may grow, the bottom bar is fixed, and the expanded
    // content takes what is left of the half screen. The content therefore needs the bounded
    // height that this alert type gives the column.
    return NMBAlert::alertContent(
        ui::make<AnimatedColorBox>({
            .color = sheetColor(),
            .child = ui::make<ui::Column>({
                .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                .children = {ui::make<ui::ConstrainedBox>({
                                 .constraints = ui::BoxConstraints(0, INFINITY, 51, INFINITY),
                                 .child = title(context),
                             }),
                             ui::make<ui::Padding>({
                                 .padding = ui::EdgeInsets::symmetric(12),
                                 .child = ui::make<ui::Container>(
                                     {.color = colors.white30, .height = 1}),
                             }),
                             ui::make<ui::Expanded>({.child = content()}), bottom(context)},
            }),
        }),
        context, NMBAlertHeightType::halfScreen);
  }

  // The sheet's gift colour (as it ends up when animating).
  ui::Color sheetColor() const { return background_.value_or(NMBColors::light().neutral8); }

  // The gift colour as it shows, which the texts on it must read on: the card and the animated
  // box each paint it over the card of the sheet that shows the chooser, so a see-through colour
  // shows that card's colour through it.
  ui::Color shownColor() {
    // Blending twice mirrors the two layers. At half opacity the first blend is half gift and half
    // card, and the second leaves three quarters gift and one quarter card; an opaque gift colour
    // comes out unchanged. If one of the two layers is removed, one blend has to go as well, or
    // the contrast is judged against the wrong colour.
    const ui::Color gift = sheetColor();
    const ui::Color beneath = NMBAlertManager::defaultCardColor(context());
    return ui::Color::alphaBlend(gift, ui::Color::alphaBlend(gift, beneath));
  }

  // `white50` where it reads; otherwise the readable colour at the same half opacity, so the
  // open tab (in the readable colour itself) still stands out from the other.
  static ui::Color unselectedTabColor(ui::Color shown) {
    const ui::Color design = NMBColors::light().white50;
    // Equality is the test for whether the design colour was kept. A replaced colour is the
    // full-strength one that the open tab may use too, hence the halved opacity.
    const ui::Color readable = readableOn(design, shown);
    return readable == design ? design : readable.withOpacity(0.5);
  }

  // Builds the leading part of the row for the current mode, then appends the balance. The mode
  // decides which arguments may be read: the tabs branch treats the shop as optional, the other
  // branch relies on the target being set.
  ui::WidgetPtr title(ui::BuildContext& context) {
    const auto& colors = NMBColors::light();
    const auto& a = widget().args;
    const ui::Color shown = shownColor();
    ui::WidgetList row{ui::make<ui::SizedBox>({.width = 19})};
    if (!widget().bagMode()) {
      // The fallback list is a temporary whose life the const reference extends to the end of this
      // block. Titles fall back one by one: with a single entry the first tab uses it and the
      // second takes the shop's category name, or stays blank without a shop.
      const auto& tabs = a.tabs.value_or(std::vector<TabData>{});
      const std::string first = tabs.size() > 0 ? tabs[0].title : "我的背包";
      const std::string second =
          tabs.size() > 1 ? tabs[1].title : (a.shop ? a.shop->category_name : "");
      // The placeholder is as wide as the badge: 28 plus side margins of 5 and 1 make 34. The
      // second tab thus has the same width with and without the badge.
      ui::WidgetPtr badge = ui::make<ui::SizedBox>({.width = 34});
      if (a.shop && a.shop->new_item_tip) {
        badge = ui::make<ui::Container>({
            .alignment = ui::Alignment::center(),
            .decoration = ui::BoxDecoration{.color = colors.redBright,
                                            .border = ui::Border::all(colors.white70, 1),
                                            .borderRadius = ui::BorderRadius::circular(4)},
            .width = 28,
            .height = 16,
            .margin = ui::EdgeInsets{5, 0, 1, 1},
            // An 11-point line (the font's own size), so the text fits inside the 16-high
            // box and its border.
            .child = ui::make<ui::Text>(
                "上新",
                ui::TextArgs{.style =
                                 NMBTextStyles::p6(colors.neutral9).copyWith({.height = 1.0})}),
        });
      }
      // The bar is expanded so that it takes the room the balance leaves; being scrollable, it can
      // hold titles longer than that room.
      row.push_back(ui::make<ui::Expanded>({
          .child = ui::make<ui::TabBar>({
              .tabs = {ui::make<ui::Tab>({.child = ui::make<ui::Text>(oneLineText(first))}),
                       ui::make<ui::Tab>(
                           {.child = ui::make<ui::Row>({
                                .mainAxisSize = ui::MainAxisSize::min,
                                .children = {ui::make<ui::Text>(" " + oneLineText(second) + " "),
                                             badge},
                            })})},
              .controller = tabs_,
              .isScrollable = true,
              .indicator = std::make_shared<RoundTabIndicator>(
                  colors.neutral9, ui::EdgeInsets{},
                  ui::BorderSide{.color = ui::Color(0xFFFFFFFF), .width = 2}),
              .dividerHeight = 0,
              .labelColor = readableOn(colors.neutral9, shown),
              .unselectedLabelColor = unselectedTabColor(shown),
              .labelStyle = NMBTextStyles::p4(),
              .unselectedLabelStyle = NMBTextStyles::p4(),
              .labelPadding = ui::EdgeInsets{0, 14, 30, 14},
              .onTap =
                  [](int index) {
                    // Only the tap is logged here. The page change is the controller's work, and
                    // the sheet's colour follows through the listener set in initState().
                    NMBBrakkenLogger::logger(
                        "beanpod_item_list_tab",
                        channels::Value::map({{"tab", index == kStoreTab ? "store" : "bag"}}));
                  },
              .tabAlignment = ui::TabAlignment::start,
          }),
      }));
    } else {
      // Reading a.target without a check below rests on bagMode(), which is defined as the target
      // having a value.
      const auto style = NMBTextStyles::h4(readableOn(colors.neutral9, shown));
      row.push_back(ui::make<ui::Text>("送给", ui::TextArgs{.style = style}));
      row.push_back(ui::make<ui::Padding>({
          .padding = ui::EdgeInsets{8, 0, 5, 0},
          .child = ui::make<ui::SizedBox>({
              .width = 20,
              .height = 20,
              .child = Utils::buildCircleAvatar(context, a.target->icon_url, 10),
          }),
      }));
      // A long name is cut to one line with an ellipsis, and the spacer after it pushes the
      // balance to the end of the row.
      row.push_back(ui::make<ui::Flexible>({
          .child = ui::make<ui::Text>(
              oneLineText(a.target->title),
              ui::TextArgs{.style = style, .overflow = ui::TextOverflow::ellipsis, .maxLines = 1}),
      }));
      row.push_back(ui::make<ui::Spacer>({}));
    }
    // The balance takes at most two fifths of the row: a 19-digit balance is cut inside its
    // button and leaves the tabs (or the recipient) their room.
    return ui::make<ui::LayoutBuilder>(
        {.builder = [row = std::move(row), button = beansButton()](
                        ui::BuildContext&, const ui::BoxConstraints& constraints) {
          // The builder can run again for each new set of constraints, so the captured row is
          // copied and not moved out; a move would leave later layouts without their children.
          ui::WidgetList children = row;
          // In a row 350 wide the balance gets at most 140. This is an upper limit only: a short
          // balance takes its own smaller width. An unbounded row sets no limit.
          const double most =
              std::isfinite(constraints.maxWidth) ? constraints.maxWidth * 2 / 5 : ui::kInfinity;
          children.push_back(ui::make<ui::ConstrainedBox>(
              {.constraints = ui::BoxConstraints::of({.maxWidth = most}), .child = button}));
          children.push_back(ui::make<ui::SizedBox>({.width = 11}));
          return ui::make<ui::Row>({.children = std::move(children)});
        }});
  }

  // The balance comes from the arguments and isn't refreshed while the sheet is open. Below 1 the
  // button shrinks to nothing, though the gap after it stays in the row.
  ui::WidgetPtr beansButton() {
    const auto& a = widget().args;
    if (a.beansCount < 1) return ui::SizedBox::shrink();
    const auto& colors = NMBColors::light();
    const ui::Color fill = ui::Color(0xFF000000).withOpacity(0.2);
    // The caption lies on the button's translucent black, not on the sheet itself, so its contrast
    // is measured against the blend of the two.
    const ui::Color caption =
        readableOn(colors.neutral9, ui::Color::alphaBlend(fill, shownColor()));
    return ui::make<NMBButton>({
        .onPressed =
            [query = a.query] {
              NMBBrakkenLogger::logger("click_my_beanpod",
                                       channels::Value::map({{"source", "item_list"}}));
              // The query is captured by value, so the press doesn't depend on this state. With
              // "bag_send" as its source the current page is closed; with another source the
              // backpack page is opened on top.
              if (sendUtil::eventDataSource(query) == "bag_send") {
                URLRouter::closePage();
              } else {
                (void)URLRouter::routeURL(beansAppUrl({"mine", "beans", "gadget_mine"}, true),
                                          true);
              }
            },
        .color = fill,
        .height = 28,
        .padding = ui::EdgeInsets::zero(),
        .child = ui::make<ui::Row>({
            .mainAxisSize = ui::MainAxisSize::min,
            .children = {ui::make<ui::SizedBox>({.width = 8}),
                         ui::make<ui::Image>({.image = std::make_shared<ui::AssetImage>(
                                                  "assets/images/ic_beans_xs.png"),
                                              .width = 10,
                                              .height = 10}),
                         ui::make<ui::Flexible>(
                             {.child = ui::make<ui::Padding>({
                                  .padding = ui::EdgeInsets{4, 0, 10, 1},
                                  .child = ui::make<ui::Text>(
                                      std::to_string(a.beansCount) + "小栗",
                                      ui::TextArgs{.style = NMBTextStyles::p5(caption),
                                                   .overflow = ui::TextOverflow::ellipsis,
                                                   .maxLines = 1}),
                              })})},
        }),
    });
  }

  // Shared by both modes. The key must be the one kept in the state, since selection, message and
  // last page are all read through it. The selection callback is dropped once this state is
  // unmounted.
  ui::WidgetPtr bagPage(std::function<void()> onEmptyTap, std::string sticky) {
    return ui::make<GadgetDetailContent>({
        .key = bagKey_,
        .onSelected = whileMounted([this](const NMBGadget& g) { bagSelected(g); }),
        .onEmptyTap = std::move(onEmptyTap),
        .query = widget().args.query,
        .stickyGadgetId = std::move(sticky),
        .backdrop = shownColor(),
    });
  }

  ui::WidgetPtr content() {
    const auto& a = widget().args;
    // Bag mode passes no empty-tap action, as there is no store tab to move to. A missing sticky
    // id becomes "0", the same value the tabs mode passes.
    if (widget().bagMode()) return bagPage({}, a.stickyGadgetId.value_or("0"));
    // The order of the pages has to match the order of the tabs in title(). Tapping the empty bag
    // animates to the store through the same controller, so the colour follows as for a tapped
    // tab.
    return ui::make<ui::TabBarView>({
        .children = {bagPage(whileMounted([this] { tabs_->animateTo(kStoreTab); }), "0"),
                     ui::make<GiftDetailContent>({
                         .key = storeKey_,
                         .shop = a.shop.value_or(BeansShop{}),
                         .onSelected =
                             whileMounted([this](const BeansShopItem& i) { storeSelected(i); }),
                         .backdrop = shownColor(),
                     })},
        .controller = tabs_,
    });
  }

  // What the bottom bar needs to know about the current selection. It is computed afresh and never
  // stored, so it can't lag behind the pages; the defaults describe a button that can't send.
  struct SendButton {
    std::int64_t price = 0;
    std::string label;
    bool maySend = false;
    bool showPrice = false;
  };

  // Used by bottom() to draw the button and by send() to decide whether to act, so the two apply
  // the same rule.
  SendButton sendButton() const {
    const auto& a = widget().args;
    SendButton button;
    if (onStoreTab()) {
      const auto item = GiftDetailContent::selectedOf(*storeKey_);
      button.price = item ? item->price : 0;
      button.label = a.shop ? a.shop->action_name : "";
      button.maySend = item.has_value();
      button.showPrice = true;
      return button;
    }
    // In the bag the price is filled in only when the definition has a shop item, and showPrice
    // stays false, so a gadget already owned isn't presented with a price.
    const auto gadget = GadgetDetailContent::selectedOf(*bagKey_);
    if (gadget && gadget->baseInfo && gadget->baseInfo->shop_item) {
      button.price = gadget->baseInfo->shop_item->price;
    }
    // The label comes with the bag's last loaded page; until there is one, the fixed text stands
    // in.
    const auto page = GadgetDetailContent::lastPageOf(*bagKey_);
    button.label = page ? page->action_name : "送出";
    // A gadget without its definition cannot be sent.
    button.maySend = gadget && gadget->can_send && gadget->baseInfo;
    return button;
  }

  // Of the 83 in height, the paddings of 10 and 33 leave 40 for the buttons. The close button's
  // backdrop includes the bar's own overlay, because its text lies on both layers.
  ui::WidgetPtr bottom(ui::BuildContext&) {
    const auto& colors = NMBColors::light();
    const SendButton button = sendButton();
    return ui::make<ui::Container>({
        .padding = ui::EdgeInsets{0, 10, 0, 33},
        .color = colors.overlay5,
        .height = 83,
        .child = ui::make<ui::Row>({
            .children = {ui::make<ui::Expanded>(
                             {.child = ui::make<NMBAlertShotDwnAction>({
                                  .title = "关闭",
                                  .enabled = true,
                                  .padding = ui::EdgeInsets::zero(),
                                  .backdrop = ui::Color::alphaBlend(colors.overlay5, shownColor()),
                              })}),
                         ui::make<ClickActionWidget>({
                             .price = button.price,
                             .label = button.label,
                             .enabled = button.maySend && !sendUtil::isBusy(),
                             .showPrice = button.showPrice,
                             .onTap = [this] { send(); },
                         }),
                         ui::make<ui::SizedBox>({.width = 18})},
        }),
    });
  }

  // Reads the selection at the moment of the press, starts the matching request and rebuilds
  // twice: at once and after the send.
  void send() {
    const auto& a = widget().args;
    const SendButton button = sendButton();
    // Checked again although the button was drawn disabled for the same reasons: the selection or
    // the sender may have changed since that build. The dereferences of the selection below depend
    // on this return.
    if (!button.maySend || sendUtil::isBusy()) return;
    // The target given for bag mode goes first and the shop's own target second; with neither, the
    // sender gets an empty recipient.
    std::optional<BeansShopTarget> recipient = a.target;
    if (!recipient && a.shop) recipient = a.shop->target;
    std::optional<sendUtil::Recipient> to;
    // A recipient of bag mode was picked by the user: its context is the one that counts.
    if (recipient) to = sendUtil::Recipient{*recipient};
    // A completed future as a start value; both branches replace it before it is used.
    runtime::Future<void> sending = runtime::Future<void>::value();
    if (onStoreTab()) {
      // maySend on the store tab means that an item is selected, and nothing runs between that
      // check and this read, so the optional has a value.
      const BeansShopItem item = *GiftDetailContent::selectedOf(*storeKey_);
      // The text held by the page goes first; the gift's default message is used only when the
      // page returns none.
      const std::string message =
          GiftDetailContent::messageOf(*storeKey_).value_or(item.default_msg);
      sending = sendUtil::buyBeansShopItem(item, a.query, a.shop ? a.shop->id : "", message, to);
    } else {
      // For the bag, maySend also covers the definition, which the default message below is read
      // from.
      const NMBGadget gadget = *GadgetDetailContent::selectedOf(*bagKey_);
      const std::string message =
          GadgetDetailContent::messageOf(*bagKey_).value_or(gadget.baseInfo->default_msg);
      sending = sendUtil::sendGadget(gadget, a.query, message, to);
    }
    channels::Value userId;
    if (a.shop && a.shop->target) {
      userId = channels::Value(a.shop->target->id);
    } else if (a.target) {
      userId = channels::Value(a.target->id);
    }
    // Logged once the request has been started, whatever its result, so it counts presses that got
    // through the guard and not gifts delivered.
    NMBBrakkenLogger::logger(
        "click_send_gift", channels::Value::map({{"user_id", userId},
                                                 {"source", sendUtil::eventDataSource(a.query)}}));
    // The button reads the busy sender: disabled now, enabled again once the send is over.
    setState();
    (void)sending.then(whileMounted([this] { setState(); }));
  }

  // Empty until updateChild() is called; from then on it is shown in place of the chooser.
  ui::WidgetPtr swapped_;
  // Holds a colour from initState() on and is emptied only by updateChild(); sheetColor() supplies
  // a neutral one for that case.
  std::optional<ui::Color> background_;
  // Null in bag mode, so code that uses it directly must be reached from the tabs mode only.
  std::shared_ptr<ui::TabController> tabs_;
  ui::ListenerHandle tabListener_;
  // Both keys are made once per state. A new key in each build would give the pages new states and
  // lose the selection and the typed message.
  std::shared_ptr<ui::GlobalKey<>> bagKey_ = std::make_shared<ui::GlobalKey<>>();
  std::shared_ptr<ui::GlobalKey<>> storeKey_ = std::make_shared<ui::GlobalKey<>>();
};

}  // namespace

std::unique_ptr<ui::StateBase> BeansGadgetShopAlertPage::createState() const {
  return std::make_unique<GadgetShopState>();
}

}  // namespace app
