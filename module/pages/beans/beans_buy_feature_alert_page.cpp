/*
 * Loads the price of one feature and shows it as a sheet with up to two payment cards, one for
 * beans and one for a gadget. An exposure load starts as soon as the query names a feature; its
 * answer is kept whole in one optional, and the header, prices, warning and button states are
 * worked out from it on each build. Taps copy what they need out of that answer, log the click and
 * then start the transaction. Following the warning's link sets a flag that makes the next page
 * show load the answer again, so the balances are fresh.
 */
#include "module/pages/beans/beans_buy_feature_alert_page.hpp"

#include <algorithm>
#include <cstdint>

#include "module/models/beans/beans_feature.hpp"
#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/query_alert_page_state.hpp"
#include "module/pages/beans/send_util.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_brakken_logger.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/services/page_lifecycle_binding.hpp"
#include "module/services/user_manager.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/hex_color.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/runtime/text.hpp"
#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/text/inline_span.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/semantics.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
// Keeps this file's helpers apart from the other beans alerts' in unity builds.
namespace buy_feature {
namespace {

// One character but three bytes in UTF-8, so stripping it has to go by its size and not by 1,
// unlike the ASCII bullets.
constexpr std::string_view kBullet = "\u2022";

// A missing query, a missing key and an empty value all read as the empty text. The result refers
// into the query or to the static empty string, so it must not outlive the query passed in.
const std::string& text(const std::optional<runtime::QueryParameters>& query, const char* key) {
  static const std::string kEmpty;
  const std::string* value = query ? query->find(key) : nullptr;
  return value ? *value : kEmpty;
}

// Falls back to 1.0 when no MediaQuery is above the context, so pictures can still be requested
// there.
double pixelRatio(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
}

// A white glyph of the module's assets, tinted.
ui::WidgetPtr glyph(const char* name, double size, ui::Color color) {
  return ui::make<ui::Image>({.image = std::make_shared<ui::AssetImage>(name),
                              .width = size,
                              .height = size,
                              .color = color});
}

// What the two payment cards differ in. The callers use designated initializers, which must follow
// the order of declaration, so a reordering here has to be repeated in both. A null warning leaves
// the bottom row out.
struct CardArgs {
  std::string caption;
  std::int64_t cost = 0;
  ui::WidgetPtr icon;
  bool enabled = false;
  std::function<void()> onTap;
  std::int64_t balance = 0;
  std::string title;
  ui::WidgetPtr warning;
};

// State of the sheet's content. Nothing derived from the answer is stored: the getters recompute
// it, so replacing the answer inside setState is enough to update every card.
class BuyFeatureContentState final : public ui::State<BeansBuyFeatureAlertContent>,
                                     public PageLifecycleObserver {
 public:
  // The handle holds the registration for page events; dispose gives it up so that a later page
  // show does not reach a disposed state.
  void initState() override { lifecycle_ = PageLifecycleBinding::addObserver(*this); }
  void dispose() override { lifecycle_.reset(); }

  void didChangeDependencies() override {
    // Runs on every dependency change, hence the check for an answer already held: only the first
    // load is wanted here. After a failed load there is still no answer, so the next dependency
    // change asks again.
    if (!text(widget().query, "feature_name").empty() && !data_) load(true);
  }

  // Reloads only after the hint was followed, since the user may come back with another balance.
  // The flag is cleared first, so one visit causes one reload, and that reload passes false to
  // avoid logging a second exposure.
  void onPageShow() override {
    PageLifecycleObserver::onPageShow();
    if (!hintFollowed_) return;
    hintFollowed_ = false;
    load(false);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    return NMBAlert::alertContent(
        ui::make<ui::SingleChildScrollView>({.child = featureWidget(context)}), context,
        NMBAlertHeightType::fit,
        {.actionsContent = NMBAlert::actionsWidget(
             context, {ui::make<NMBAlertCancelAction>({.title = "取消", .enabled = true})},
             false)});
  }

 private:
  // Derived values of the answer.
  const BeansShopItem* shopItem() const {
    // Only the first item of the shop is ever offered. The pointer leads into the current answer
    // and dangles once a reload replaces it, so it must not be kept across a co_await.
    if (!data_ || !data_->shop || data_->shop->item_list.empty()) return nullptr;
    return &data_->shop->item_list.front();
  }
  std::int64_t beansCount() const { return data_ ? data_->beansCount : 0; }
  std::int64_t convertedBeansCount() const { return data_ ? data_->convertedBeansCount : 0; }
  // None when the sum is beyond the integers: no balance affords it.
  std::optional<std::int64_t> checkedTotalPrice() const {
    // The item's price plus that of its default box, if it has one: 300 and 50 give 350. Without
    // an item the total is 0, which alone does not make anything affordable, because
    // canBuyWithBeans also asks for the item.
    const BeansShopItem* item = shopItem();
    if (!item) return 0;
    std::int64_t total = item->price;
    // On overflow the builtin still writes the wrapped sum into the total, so the function has to
    // leave at once and not use it.
    if (item->box_beanshop && item->box_beanshop->default_item &&
        __builtin_add_overflow(total, item->box_beanshop->default_item->price, &total)) {
      return std::nullopt;
    }
    return total;
  }
  // For display only: an overflowed total appears as the largest integer. Affordability goes by
  // checkedTotalPrice instead, as a balance of INT64_MAX would otherwise seem to cover it.
  std::int64_t beansTotalPrice() const { return checkedTotalPrice().value_or(INT64_MAX); }
  // An exact match is enough: with a total of 350, a balance of 350 can buy and 349 cannot.
  bool canBuyWithBeans() const {
    const auto total = checkedTotalPrice();
    return shopItem() && total && beansCount() >= *total;
  }
  // Empty when the answer, its hint or the hint's text is absent, and also when the text is
  // nothing but a bullet; shouldShowBeansWarning then hides the row.
  std::string beansWarningText() const {
    if (!data_ || !data_->hint || !data_->hint->text) return {};
    return BeansBuyFeatureAlertContent::withoutBullet(*data_->hint->text);
  }
  // Four conditions must hold together: there is an item, the balance does not cover it, the
  // converted count is above zero and there is a text to show. With a total of 350, a balance of
  // 100 and a converted count of 0, no warning appears.
  bool shouldShowBeansWarning() const {
    return shopItem() && !canBuyWithBeans() && convertedBeansCount() > 0 &&
           !beansWarningText().empty();
  }
  // Null means that the answer has no gadget or the gadget no cost list. The list itself may still
  // be empty, which callers have to check separately.
  const std::vector<NMBGadget>* exchangeCost() const {
    if (!data_ || !data_->gadget || !data_->gadget->exchange_cost) return nullptr;
    return &*data_->gadget->exchange_cost;
  }
  // The first cost entry is the one the card displays; null means there is no gadget card at all.
  const NMBGadget* gadgetCost() const {
    const auto* cost = exchangeCost();
    return cost && !cost->empty() ? &cost->front() : nullptr;
  }
  // Every entry has to be covered, not just the displayed one: wanting 3 and 1 while owning 3 and
  // 0 is refused. The emptiness check is needed because all_of is true for an empty list, which
  // would make a gadget without a cost redeemable.
  bool canRedeemGadget() const {
    const auto* cost = exchangeCost();
    return cost && !cost->empty() &&
           std::all_of(cost->begin(), cost->end(),
                       [](const NMBGadget& entry) { return entry.amount >= entry.wanted; });
  }
  sendUtil::Query beansParams() const { return widget().query.value_or(sendUtil::Query{}); }
  // Picks a text by member pointers: the answer's own field wins if it is not empty, then the
  // presentation's field, then the empty text. Title, description and icon address share this
  // rule, so each falls back independently of the others.
  std::string featureText(std::string BeansBuyFeatureInfo::*field,
                          std::string BeansFeaturePresentation::*fallback) const {
    if (!data_) return {};
    if (!((*data_).*field).empty()) return (*data_).*field;
    return data_->presentation ? (*data_->presentation).*fallback : std::string();
  }
  std::string featureTitle() const {
    return featureText(&BeansBuyFeatureInfo::title, &BeansFeaturePresentation::title);
  }
  std::string featureDesc() const {
    return featureText(&BeansBuyFeatureInfo::desc, &BeansFeaturePresentation::desc);
  }
  std::string featureIconUrl() const {
    return featureText(&BeansBuyFeatureInfo::icon_url, &BeansFeaturePresentation::icon_url);
  }

  // One GET at a time: a load asked for while one runs is dropped. A reply without "data" gives
  // an answer without a shop or a gadget; one that cannot be read changes nothing.
  void load(bool logExpose) {
    // The flag is set before the request starts and cleared when it ends, whether it succeeds or
    // fails. A path that left it set would block every later load, including the one after the
    // hint.
    if (loading_) return;
    loading_ = true;
    // The lambda captures nothing and takes all it needs as parameters, because coroutine
    // parameters are copied into the coroutine's frame while captures would die with the lambda
    // object. The state is passed as a plain pointer and may be gone after any co_await, so it is
    // touched only after the token is checked.
    auto run = [](BuyFeatureContentState* self, std::weak_ptr<const bool> alive, std::string url,
                  channels::Value params, sendUtil::Query query,
                  bool logExpose) -> runtime::Future<void> {
      auto shown = [&alive] {
        auto token = alive.lock();
        return token && *token;
      };
      std::exception_ptr failure;
      try {
        const runtime::Json reply = co_await NMBHttpClient::getRequest(url, std::move(params));
        const runtime::Json* data = runtime::json::field(reply, "data");
        BeansBuyFeatureInfo info = BeansBuyFeatureInfo::fromJson(
            data ? runtime::json::asObject(*data, "\"data\" of the reply")
                 : runtime::Json::object());
        // The answer is applied before the user id is awaited, so the cards do not wait for the
        // log. If the id then fails, the answer stays in place and only the exposure log is lost.
        if (shown()) self->setState([&] { self->data_ = std::move(info); });
        if (logExpose) {
          const std::string userId = co_await UserManager::getUserID();
          if (shown()) self->userId_ = userId;
          logExposure(query, userId);
        }
      } catch (...) {
        // The exception is held back so that the loading flag is cleared first; it is then
        // rethrown into the future.
        failure = std::current_exception();
      }
      if (shown()) self->loading_ = false;
      if (failure) std::rethrow_exception(failure);
    };
    (void)run(this, aliveToken(), beansApiUrl({"beanpod", "buy_feature"}),
              beansRequestParams(beansParams()), beansParams(), logExpose);
  }

  // For "search_mine_content" the "from" attribute stays empty even if the query carries one; for
  // other features a missing "from" is logged as "group_page".
  static void logExposure(const sendUtil::Query& query, const std::string& userId) {
    const std::string featureName = query.value("feature_name").value_or("");
    std::string from;
    if (featureName != "search_mine_content") from = query.value("from").value_or("group_page");
    NMBBrakkenLogger::logger(
        "click_beanpod_exchange",
        channels::Value::map({{"source", featureName}, {"user_id", userId}, {"from", from}}));
  }

  // The exchange log of a tap. A user id the host cannot give is logged as the empty text: the
  // transaction goes ahead.
  static runtime::Future<void> logExchangeClick(sendUtil::Query query, bool beans,
                                                std::string productId) {
    std::string userId;
    try {
      userId = co_await UserManager::getUserID();
    } catch (...) {
      runtime::debugPrint("buy feature: no user id for the exchange log");
    }
    channels::ValueMap attributes;
    attributes.set("source", query.value("feature_name").value_or(""));
    attributes.set("user_id", userId);
    // Only a gadget exchange names its product; the beans event is sent without this attribute.
    if (!beans) attributes.set("product_id", productId);
    NMBBrakkenLogger::logger(beans ? "click_beanpod_exchange_popup" : "click_gift_exchange_popup",
                             channels::Value(std::move(attributes)));
  }

  // Checks affordability again at the tap instead of relying on the disabled button. The item,
  // query, shop id and recipient are handed over as copies, since a reload may replace the answer
  // while the log or the purchase is being awaited.
  void buyWithBeans() {
    const BeansShopItem* item = shopItem();
    if (!item || !canBuyWithBeans()) return;
    const BeansShop& shop = *data_->shop;
    std::optional<sendUtil::Recipient> recipient;
    if (shop.target) recipient = sendUtil::Recipient{.target = *shop.target};
    auto run = [](BeansShopItem item, sendUtil::Query query, std::string shopId,
                  std::optional<sendUtil::Recipient> recipient) -> runtime::Future<void> {
      co_await logExchangeClick(query, true, {});
      // Copied before the call because the item is moved into the same call, and the order in
      // which arguments are evaluated is not fixed.
      const std::string message = item.default_msg;
      co_await sendUtil::buyBeansShopItem(std::move(item), std::move(query), std::move(shopId),
                                          message, std::move(recipient));
    };
    (void)run(*item, beansParams(), shop.id, std::move(recipient));
  }

  // Follows the same order as the beans purchase: check, copy, log, transact. The gadget is passed
  // by value so that it survives a reload during the awaits.
  void redeemGadget() {
    if (!data_ || !data_->gadget || !canRedeemGadget()) return;
    auto run = [](NMBBaseGadget gadget, sendUtil::Query query) -> runtime::Future<void> {
      co_await logExchangeClick(query, false, gadget.id);
      // The feature's gadget: its id is the one the redeem path carries.
      co_await sendUtil::redeemGadget(std::move(gadget), std::move(query));
    };
    (void)run(*data_->gadget, beansParams());
  }

  // Without an address nothing happens and the flag stays clear. Otherwise the flag is set before
  // routing, so it is already in place when this page is shown again.
  void followHint() {
    const std::string url = data_ && data_->hint ? data_->hint->url : "";
    if (url.empty()) return;
    hintFollowed_ = true;
    (void)URLRouter::routeURL(url, true);
  }

  ui::WidgetPtr featureWidget(ui::BuildContext& context) {
    // Until the first answer arrives the sheet has an empty body, with just the cancel action
    // below it.
    if (!data_) return ui::SizedBox::shrink();
    const NMBColors& colors = NMBColors::current(this->context());
    ui::WidgetList children{featureHeader(context)};
    const bool beansCard = shopItem() != nullptr;
    const bool gadgetCard = gadgetCost() != nullptr;
    // The header is set off by 30 from whichever card comes first, and 20 separates the two cards.
    // With neither card no gap is added, so the header stands alone.
    if (beansCard || gadgetCard) children.push_back(ui::make<ui::SizedBox>({.height = 30}));
    if (beansCard) children.push_back(beansExchangeCard(context));
    if (gadgetCard) {
      if (beansCard) children.push_back(ui::make<ui::SizedBox>({.height = 20}));
      children.push_back(gadgetExchangeCard(context));
    }
    return ui::make<ui::Container>({
        .padding = ui::EdgeInsets{20, 25, 20, 40},
        .decoration =
            ui::BoxDecoration{.color = colors.neutral8,
                              .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(12))},
        .child = ui::make<ui::Column>({
            .mainAxisSize = ui::MainAxisSize::min,
            .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
            .children = std::move(children),
        }),
    });
  }

  ui::WidgetPtr featureHeader(ui::BuildContext& context) {
    const NMBColors& colors = NMBColors::current(this->context());
    ui::WidgetList children{ui::make<ui::Row>({
        .children = {featureIcon(context), ui::make<ui::SizedBox>({.width = 6}),
                     ui::make<ui::Expanded>(
                         {.child = ui::make<ui::Text>(
                              featureTitle(),
                              ui::TextArgs{.style = NMBTextStyles::h2(colors.neutral1)})})},
    })};
    const std::string desc = featureDesc();
    if (!desc.empty()) {
      children.push_back(ui::make<ui::SizedBox>({.height = 10}));
      children.push_back(featureDescWidget(desc));
    }
    return ui::make<ui::Column>({
        .mainAxisSize = ui::MainAxisSize::min,
        .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
        .children = std::move(children),
    });
  }

  // An icon address from the answer is shown as a round picture that covers the circle; without
  // one, a white glyph of 14 sits centred on the green circle of 24.
  ui::WidgetPtr featureIcon(ui::BuildContext& context) {
    const NMBColors& colors = NMBColors::current(this->context());
    const std::string url = featureIconUrl();
    ui::WidgetPtr inside;
    if (url.empty()) {
      inside = ui::make<ui::Center>(
          {.child = glyph("assets/images/ic_beans_feature_redeem.png", 14, ui::Color(0xFFFFFFFF))});
    } else {
      inside = ui::make<ui::ClipOval>({.child = ui::make<ui::Image>({
                                           .image = ImageLoader::load(url, pixelRatio(context)),
                                           .width = 24,
                                           .height = 24,
                                           .fit = ui::BoxFit::cover,
                                       })});
    }
    return ui::make<ui::Container>({
        .decoration = ui::BoxDecoration{.color = colors.greenBright, .shape = ui::BoxShape::circle},
        .width = 24,
        .height = 24,
        .child = std::move(inside),
    });
  }

  ui::WidgetPtr featureDescWidget(const std::string& desc) {
    const NMBColors& colors = NMBColors::current(this->context());
    const auto lines = BeansBuyFeatureAlertContent::descriptionLines(desc);
    // A text with fewer than two lines is shown exactly as received, keeping a bullet it may start
    // with. Only a real list gets drawn bullets.
    if (lines.size() < 2) {
      return ui::make<ui::Text>(desc, ui::TextArgs{.style = NMBTextStyles::p4(colors.neutral4)});
    }
    auto style = NMBTextStyles::p4(colors.neutral4);
    style.height = 1.6;
    ui::WidgetList rows;
    for (const std::string& line : lines) {
      // The bullet is a text of its own beside the expanded line, so wrapped lines align with the
      // text and not under the bullet. The line's own bullet is stripped first, or it would appear
      // twice.
      rows.push_back(ui::make<ui::Row>({
          .crossAxisAlignment = ui::CrossAxisAlignment::start,
          .children = {ui::make<ui::Text>("• ", ui::TextArgs{.style = style}),
                       ui::make<ui::Expanded>({.child = ui::make<ui::Text>(
                                                   BeansBuyFeatureAlertContent::withoutBullet(line),
                                                   ui::TextArgs{.style = style})})},
      }));
    }
    return ui::make<ui::Column>({
        .mainAxisSize = ui::MainAxisSize::min,
        .crossAxisAlignment = ui::CrossAxisAlignment::start,
        .children = std::move(rows),
    });
  }

  // Layout common to both cards: the icon and the button have fixed widths, and the title and
  // balance share what remains, each cut to one line. A cost of 350 with a balance of 100 reads
  // "-350（剩余100）"; a cost of 0 has no minus sign.
  ui::WidgetPtr exchangeCard(CardArgs a) {
    const NMBColors& colors = NMBColors::current(this->context());
    auto costStyle = NMBTextStyles::p5(colors.neutral1);
    auto balance = ui::Text::rich(
        std::make_shared<ui::TextSpan>(ui::TextSpan::Args{
            .children = {std::make_shared<ui::TextSpan>(
                             a.cost >= 1 ? "-" + std::to_string(a.cost) : std::to_string(a.cost),
                             costStyle),
                         std::make_shared<ui::TextSpan>("（剩余" + std::to_string(a.balance) + "）",
                                                        NMBTextStyles::p5(colors.neutral4))},
        }),
        ui::TextArgs{.style = costStyle, .overflow = ui::TextOverflow::ellipsis, .maxLines = 1});
    ui::WidgetList column{ui::make<ui::Row>({
        .children = {ui::make<ui::SizedBox>({.width = 50, .height = 50, .child = a.icon}),
                     ui::make<ui::SizedBox>({.width = 12}),
                     ui::make<ui::Expanded>(
                         {.child = ui::make<ui::Column>({
                              .mainAxisSize = ui::MainAxisSize::min,
                              .crossAxisAlignment = ui::CrossAxisAlignment::start,
                              .children = {ui::make<ui::Text>(
                                               oneLineText(a.title),
                                               ui::TextArgs{
                                                   .style = NMBTextStyles::h3(colors.neutral1),
                                                   .overflow = ui::TextOverflow::ellipsis,
                                                   .maxLines = 1,
                                               }),
                                           ui::make<ui::SizedBox>({.height = 4}), balance},
                          })}),
                     ui::make<ui::SizedBox>({.width = 10}),
                     ui::make<ui::SizedBox>({
                         .width = 90,
                         .height = 36,
                         .child = std::make_shared<const NMBCommonButton>(
                             a.caption,
                             NMBCommonButtonArgs{
                                 .color = colors.greenBright,
                                 .cornerRadius = 9,
                                 .disabledColor = colors.neutral7,
                                 .disabledTextColor = colors.neutral5,
                                 .fontSize = 15,
                                 .height = 36,
                                 .isEnable = a.enabled,
                                 .minWidth = 90,
                                 .onPressed = a.onTap,
                                 .padding = ui::EdgeInsets::symmetric(6),
                                 .textColor = ui::Color(0xFFFFFFFF),
                                 .titleOverflow = ui::TextOverflow::ellipsis,
                             }),
                     })},
    })};
    if (a.warning) {
      column.push_back(ui::make<ui::SizedBox>({.height = 15}));
      column.push_back(a.warning);
    }
    return ui::make<ui::Container>({
        .padding = ui::EdgeInsets::all(15),
        .decoration = ui::BoxDecoration{.color = colors.neutral9,
                                        .borderRadius = ui::BorderRadius::circular(15)},
        .child = ui::make<ui::Column>({
            .mainAxisSize = ui::MainAxisSize::min,
            .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
            .children = std::move(column),
        }),
    });
  }

  // Reads the shop without a check, so it may be called only when shopItem() is not null, as
  // featureWidget makes sure.
  ui::WidgetPtr beansExchangeCard(ui::BuildContext& context) {
    const BeansShop& shop = *data_->shop;
    return exchangeCard({
        .caption = shop.action_name.empty() ? "立即兑换" : shop.action_name,
        .cost = beansTotalPrice(),
        .icon = ui::make<ui::Container>({
            .alignment = ui::Alignment::center(),
            .decoration = ui::BoxDecoration{.color = ui::Color::fromARGB(0x26, 0x67, 0xC1, 0x00),
                                            .borderRadius = ui::BorderRadius::circular(12)},
            .width = 50,
            .height = 50,
            .child = ui::make<ui::Image>({
                .image = std::make_shared<ui::AssetImage>("assets/images/ic_beans_s.png"),
                .width = 30,
                .height = 30,
            }),
        }),
        .enabled = canBuyWithBeans(),
        .onTap = whileMounted([this] { buyWithBeans(); }),
        .balance = beansCount(),
        .title = "小栗兑换",
        .warning = shouldShowBeansWarning() ? beansWarning(context) : nullptr,
    });
  }

  // Requires gadgetCost() to be non-null, which also implies that the answer and its gadget exist.
  // Cost and balance come from the first cost entry, while the redeemed item is the gadget itself.
  ui::WidgetPtr gadgetExchangeCard(ui::BuildContext& context) {
    const NMBGadget& entry = *gadgetCost();
    const NMBBaseGadget& gadget = *data_->gadget;
    std::string displayName = gadget.exchange_display_name;
    // The name is chosen in three steps: the gadget's exchange name, then the name of the cost
    // entry's base info, then the gadget's own name.
    if (displayName.empty()) {
      displayName =
          entry.baseInfo && !entry.baseInfo->name.empty() ? entry.baseInfo->name : gadget.name;
    }
    return exchangeCard({
        .caption = data_->gadgetActionName.empty() ? "立即兑换" : data_->gadgetActionName,
        .cost = entry.wanted,
        .icon = gadgetIcon(context, entry),
        .enabled = canRedeemGadget(),
        .onTap = whileMounted([this] { redeemGadget(); }),
        .balance = entry.amount,
        .title = displayName + "兑换",
        .warning = nullptr,
    });
  }

  // A colour from the server is used at 15 percent opacity as a tint behind the icon. An empty or
  // unreadable one gives the neutral background instead of an error.
  ui::Color iconBackgroundColor(const std::string& text) {
    const NMBColors& colors = NMBColors::current(this->context());
    if (text.empty()) return colors.neutral8;
    const auto colour = HexColor::tryParse(text);
    return colour ? colour->withOpacity(0.15) : colors.neutral8;
  }

  // The cost entry may lack its base info, so picture and background fall back separately: a grey
  // card glyph for the one, the neutral colour for the other.
  ui::WidgetPtr gadgetIcon(ui::BuildContext& context, const NMBGadget& entry) {
    const NMBColors& colors = NMBColors::current(this->context());
    const std::string picture = entry.baseInfo ? entry.baseInfo->picture_url : "";
    ui::WidgetPtr inside;
    if (picture.empty()) {
      inside = glyph("assets/images/ic_beans_feature_card.png", 24, colors.neutral4);
    } else {
      inside = ui::make<ui::Image>({
          .image = ImageLoader::load(picture, pixelRatio(context)),
          .width = 30,
          .height = 30,
          .fit = ui::BoxFit::contain,
      });
    }
    return ui::make<ui::Container>({
        .alignment = ui::Alignment::center(),
        .decoration = ui::BoxDecoration{.color = iconBackgroundColor(
                                            entry.baseInfo ? entry.baseInfo->background_color : ""),
                                        .borderRadius = ui::BorderRadius::circular(12)},
        .width = 50,
        .height = 50,
        .child = std::move(inside),
    });
  }

  // The whole strip is one tap target: the opaque hit test also catches taps in the gaps between
  // icons and text. A long warning is cut with an ellipsis to stay within the fixed height.
  ui::WidgetPtr beansWarning(ui::BuildContext& context) {
    const NMBColors& colors = NMBColors::current(this->context());
    const std::string warning = beansWarningText();
    // One button for accessibility, labelled with the warning: the icons add nothing to it.
    return ui::make<ui::MergeSemantics>(
        {.child = ui::make<ui::Semantics>({
             .button = true,
             .child = ui::make<ui::GestureDetector>({
                 .onTap = whileMounted([this] { followHint(); }),
                 .behavior = ui::HitTestBehavior::opaque,
                 .child = ui::make<ui::Container>({
                     .padding = ui::EdgeInsets::symmetric(15),
                     .decoration =
                         ui::BoxDecoration{.color = colors.orangeTint,
                                           .borderRadius = ui::BorderRadius::circular(12)},
                     .height = 44,
                     .child = ui::make<ui::Row>({
                         .mainAxisAlignment = ui::MainAxisAlignment::center,
                         .children =
                             {glyph("assets/images/ic_beans_feature_error.png", 16, colors.orange),
                              ui::make<ui::SizedBox>({.width = 5}),
                              ui::make<ui::Flexible>({.child = ui::make<ui::Text>(
                                                          warning,
                                                          ui::TextArgs{
                                                              .style =
                                                                  NMBTextStyles::h4(colors.orange),
                                                              .overflow =
                                                                  ui::TextOverflow::ellipsis,
                                                              .maxLines = 1,
                                                              .semanticsLabel = warning,
                                                          })}),
                              ui::make<ui::SizedBox>({.width = 5}),
                              ui::make<ui::Image>({
                                  .image = ImageLoader::loadLocalImage("ic_arrow_forward_xs",
                                                                       pixelRatio(context)),
                                  .width = 10,
                                  .height = 10,
                                  .color = colors.orange,
                              })},
                     }),
                 }),
             }),
         })});
  }

  ui::ListenerHandle lifecycle_;
  // Empty until a reply has been read. A reload replaces it as a whole, which invalidates pointers
  // obtained from shopItem(), exchangeCost() and gadgetCost().
  std::optional<BeansBuyFeatureInfo> data_;
  std::string userId_;
  bool loading_ = false;
  // Set by followHint and consumed by the next onPageShow, so ordinary page shows do not cause a
  // request.
  bool hintFollowed_ = false;
};

}  // namespace
}  // namespace buy_feature

std::unique_ptr<ui::StateBase> BeansBuyFeatureAlertPage::createState() const {
  return std::make_unique<
      QueryAlertPageState<BeansBuyFeatureAlertPage, BeansBuyFeatureAlertContent>>();
}

std::unique_ptr<ui::StateBase> BeansBuyFeatureAlertContent::createState() const {
  return std::make_unique<buy_feature::BuyFeatureContentState>();
}

// Removes one bullet at most: " - * a" becomes "* a", and a lone "-" becomes empty. The views only
// narrow the caller's text; the returned string is a copy and may outlive it.
std::string BeansBuyFeatureAlertContent::withoutBullet(std::string_view text) {
  text = runtime::trimmedWhiteSpace(text);
  if (text.starts_with(buy_feature::kBullet)) {
    text.remove_prefix(buy_feature::kBullet.size());
  } else if (text.starts_with('-') || text.starts_with('*')) {
    text.remove_prefix(1);
  } else {
    return std::string(text);
  }
  text = runtime::trimmedWhiteSpace(text);
  return std::string(text);
}

// Splits at newlines and drops blank lines, so "a\n\n b " gives "a" and "b". An empty text gives
// no lines.
std::vector<std::string> BeansBuyFeatureAlertContent::descriptionLines(std::string_view text) {
  std::vector<std::string> lines;
  while (true) {
    const std::size_t end = text.find('\n');
    // For the last line the end is npos, and substr then takes all that is left. The break must
    // come before remove_prefix, since npos + 1 wraps to 0 and the loop would never advance.
    const std::string_view line = runtime::trimmedWhiteSpace(text.substr(0, end));
    if (!line.empty()) lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace app
