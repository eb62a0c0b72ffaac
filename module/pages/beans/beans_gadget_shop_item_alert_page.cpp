/*
 * Shows one owned gadget and leads on to giving it away. The page state takes the gadget from its
 * arguments or fetches it by an id from the arguments or the route, then hands it to the content
 * widget. The content draws header, picture and details in the gadget's colour; once a recipient
 * has been picked it builds the gift chooser in the same place. Both waits, for the server and for
 * the picker, check that the state is still alive before they change it.
 */
#include "module/pages/beans/beans_gadget_shop_item_alert_page.hpp"

#include "module/main/app_globals.hpp"
#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/beans_gadget_shop_alert_page.hpp"
#include "module/pages/beans/beans_gadget_shop_header_widget.hpp"
#include "module/pages/beans/down_count_widget.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_brakken_logger.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/services/nmb_toast_manager.hpp"
#include "module/services/page_event_manager.hpp"
#include "module/services/user_manager.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/hex_color.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/ui/readable_color.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/alert/nmb_alert_abstract_state.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/ui/navigation/modal_route.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
// Keeps this file's states apart from the other beans alerts' in unity builds.
namespace gadget_detail {

// Shown when the reply's first entry isn't the requested gadget, or when the reply lists nothing.
constexpr const char* kNotOwned = "小东西不存在";

// The result points into the optional passed in: it is valid only while that gadget exists and
// isn't replaced, so callers use it at once and don't store it.
const NMBBaseGadget* definitionOf(const std::optional<NMBGadget>& gadget) {
  return gadget && gadget->baseInfo ? &*gadget->baseInfo : nullptr;
}

// Closes the sheet of `context` unless another route has come over it meanwhile: that one is
// not the sheet's to close.
void closeSheet(ui::BuildContext& context) {
  // Without an enclosing modal route there is nothing to compare with, and the page is closed as
  // well.
  if (ui::ModalRoute* route = ui::ModalRoute::of(context); route && !route->isCurrent()) return;
  URLRouter::closePage();
}

// Owns the data and the page tracking, while the content widget below owns the look and the choice
// of a recipient. A fetched gadget reaches the content through an ordinary rebuild.
class DetailPageState final : public ui::State<BeansGadgetShopItemAlertPage>,
                              public NMBAlertAbstractState {
 public:
  // The arguments are copied because the reply later replaces the gadget and the balance, which
  // the widget's own arguments can't do.
  void initState() override {
    const auto& args = widget().args;
    query_ = args.query;
    beansCount_ = args.beansCount;
    gadget_ = args.gadget;
    gadgetId_ = args.gadgetId;
  }

  void didChangeDependencies() override {
    // This hook can run again whenever an inherited dependency changes; the flag keeps a second
    // run from fetching and tracking twice.
    if (setUp_) return;
    setUp_ = true;
    if (!gadget_) {
      // An id from the arguments wins over the route's. The route is looked up here and not in
      // initState(), since it needs the context's dependencies.
      if (gadgetId_.empty()) {
        gadgetId_ = BeansGadgetShopItemAlertPage::gadgetIdOf(routeUriOf(context()));
      }
      fetchGadget();
    }
    // Has to follow the lookup above: without a gadget the tracked URL is built from gadgetId_,
    // which may have been filled in only just now.
    track();
  }

  // The tracking URL leaves with the sheet, and comes back if the sheet does.
  void deactivate() override {
    // The flag pairs each pop with one push of this sheet's own, so another page's entry isn't
    // removed.
    if (tracked_) PageEventManager::popPage();
    tracked_ = false;
  }
  void activate() override {
    if (setUp_ && !tracked_) track();
  }

  void updateChild(std::shared_ptr<const NMBAlert> alert) override {
    setState([&] { swapped_ = std::move(alert); });
  }

  // While the fetch is running gadget_ is empty, and the content is drawn all the same, in the
  // default colour and without details; the reply fills it in.
  ui::WidgetPtr build(ui::BuildContext& context) override {
    ui::WidgetPtr child = swapped_;
    if (!child) {
      child = std::make_shared<const BeansGadgetShopItemAlertContent>(query_, beansCount_, gadget_);
    }
    return NMBAlertManager::slideTransitionAnimation(child, context);
  }

 private:
  // The URL is fixed when it is pushed. A gadget that arrives later doesn't push again, as its id
  // equals the one already used.
  void track() {
    const NMBBaseGadget* definition = definitionOf(gadget_);
    (void)PageEventManager::pushPage(
        beansAppUrl({"beans", "gadget", definition ? definition->id : gadgetId_}));
    tracked_ = true;
  }

  // The sheet expects a backpack page whose first entry is the gadget of the URL when the user
  // owns it. Everything is read before anything is shown; a reply after the sheet has gone
  // changes nothing.
  void fetchGadget() {
    // The lambda captures nothing and takes everything by value. The closure is gone once
    // fetchGadget() returns, while parameters are kept in the coroutine's own frame and survive
    // the wait; captures would dangle after the first suspension.
    auto fetch = [](DetailPageState* self, std::weak_ptr<const bool> alive, std::string url,
                    channels::Value params, std::string gadgetId) -> runtime::Future<void> {
      const runtime::Json reply = co_await NMBHttpClient::getRequest(url, std::move(params));
      // self may point to a destroyed state after the wait, so the token has to be tested before
      // the first use of it.
      if (auto token = alive.lock(); !token || !*token) co_return;
      // A reply with neither field is a malformed answer and throws, instead of being taken for an
      // error the user has already been told about.
      if (!runtime::json::field(reply, "data") && !runtime::json::field(reply, "error")) {
        throw runtime::TypeError("the gadget reply has neither \"data\" nor \"error\"");
      }
      const runtime::Json* data = beansReplyData(reply);
      if (!data) {
        // The server's error has been toasted.
        closeSheet(self->context());
        co_return;
      }
      NMBBackpack backpack = NMBBackpack::fromJson(*data);
      // Only the first entry is looked at, in line with the request for one entry starting at 0.
      // The pointer refers to the local backpack, hence the copy into gadget_ below.
      const NMBGadget* first = backpack.items.empty() ? nullptr : &backpack.items.front();
      if (first && first->baseInfo && first->baseInfo->id == gadgetId) {
        // Gadget and balance come from the same reply and are set in one step, so no build shows
        // one without the other.
        self->setState([&] {
          self->gadget_ = *first;
          self->beansCount_ = backpack.beans_count;
        });
        co_return;
      }
      NMBToastManager::showInfo(kNotOwned);
      closeSheet(self->context());
    };
    (void)fetch(this, aliveToken(), beansApiUrl({"beanpod", "gadget", "mine"}),
                channels::Value::map({{"start", std::int64_t{0}},
                                      {"count", std::int64_t{1}},
                                      {"sticky_gadget_id", gadgetId_}}),
                gadgetId_);
  }

  std::optional<runtime::QueryParameters> query_;
  std::int64_t beansCount_ = 0;
  // Empty until it is given or fetched; an empty value at the first setup is what triggers the
  // fetch.
  std::optional<NMBGadget> gadget_;
  std::string gadgetId_;
  ui::WidgetPtr swapped_;
  bool setUp_ = false;
  // True exactly while this sheet has an entry pushed with PageEventManager.
  bool tracked_ = false;
};

// Has two faces, the details and the chooser, and target_ decides between them.
class DetailContentState final : public ui::State<BeansGadgetShopItemAlertContent> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& w = widget();
    // Setting the target also puts the chooser in bag mode. The gadget's id goes along as the
    // sticky one so that the server lists it first, and the balance and query are passed on
    // unchanged.
    if (target_) {
      const NMBBaseGadget* definition = definitionOf(w.gadget);
      return std::make_shared<const BeansGadgetShopAlertPage>(BeansGadgetShopArgs{
          .target = target_,
          .stickyGadgetId = definition ? std::optional<std::string>(definition->id) : std::nullopt,
          .beansCount = w.beansCount,
          .query = w.query.value_or(runtime::QueryParameters{}),
      });
    }
    const ui::Color color = BeansGadgetShopItemAlertContent::gadgetColor(w.gadget);
    const ui::WidgetList actions{ui::make<NMBAlertShotDwnAction>({
        .title = "关闭",
        .backgroundColor = ui::Color::transparent(),
        .enabled = true,
        // The action bar lays a 5% shade over the gadget's colour.
        .backdrop = ui::Color::alphaBlend(ui::Color(0x0D000000), shownColor(context)),
    })};
    // The bar gets the gadget's colour too, so body and actions look like one surface.
    return NMBAlert::alertContent(
        body(context, color), context, NMBAlertHeightType::auto_,
        {.actionsContent = NMBAlert::actionsWidget(context, actions, false, color)});
  }

 private:
  // Until the gadget is known the send button is shown; afterwards can_send decides. The picker
  // callback is dropped if this state is unmounted first.
  ui::WidgetPtr body(ui::BuildContext& context, ui::Color color) {
    const auto& gadget = widget().gadget;
    return ui::make<ui::Container>({
        .color = color,
        .child = ui::make<ui::Column>({
            .mainAxisSize = ui::MainAxisSize::min,
            .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
            .children = {ui::make<BeansGadgetShopHeaderWidget>(
                             gadget ? gadget->can_send : true,
                             whileMounted([this] { selectTarget(); }), shownColor(context)),
                         itemRow(context)},
        }),
    });
  }

  // Picture and information in a 217-high box; taller information scrolls.
  ui::WidgetPtr itemRow(ui::BuildContext& context) {
    // The same number is the box's height and the scrolled content's minimum. Short information is
    // therefore centred in the full box, and only content above 217 makes it scroll.
    constexpr double kHeight = 217;
    const NMBBaseGadget* definition = definitionOf(widget().gadget);
    ui::WidgetList row;
    // Without a picture its gap is left out too, and the information takes the whole width.
    if (definition && !definition->picture_url.empty()) {
      row.push_back(ui::make<ui::Image>({
          .image = ImageLoader::load(definition->picture_url),
          .width = 160,
          .fit = ui::BoxFit::contain,
      }));
      row.push_back(ui::make<ui::SizedBox>({.width = 20}));
    }
    row.push_back(ui::make<ui::Expanded>({.child = info(context)}));
    return ui::make<ui::Container>({
        .height = kHeight,
        .margin = ui::EdgeInsets::symmetric(15, 10),
        .child = ui::make<ui::SingleChildScrollView>({
            .child = ui::make<ui::ConstrainedBox>({
                .constraints = ui::BoxConstraints(0, INFINITY, kHeight, INFINITY),
                .child = ui::make<ui::Row>({.children = std::move(row)}),
            }),
        }),
    });
  }

  ui::WidgetPtr info(ui::BuildContext& context) {
    const ui::Color white(0xFFFFFFFF);
    const auto& gadget = widget().gadget;
    const NMBBaseGadget* definition = definitionOf(gadget);
    // The faint texts keep their colour only where it reads on the gadget's colour as it shows.
    const ui::Color sheet = shownColor(context);
    ui::WidgetList column;
    // A gadget with an empty expiry gets no countdown and no gap above its name.
    if (gadget && !gadget->expire_time.empty()) {
      column.push_back(ui::make<DownCountWidget>(gadget->expire_time, sheet));
      column.push_back(ui::make<ui::SizedBox>({.height = 5}));
    }
    std::string name = definition ? definition->name : "";
    // A lamp owned three times reads "Lamp x3". The count belongs to the gadget and the name to
    // its definition, so each is added only if its source is there.
    if (gadget) name += " x" + std::to_string(gadget->amount);
    column.push_back(ui::make<ui::Text>(
        name, ui::TextArgs{.style = NMBTextStyles::h3(readableOn(white, sheet))}));
    // The price is that of a single piece and isn't multiplied by the amount; a price of 0 is left
    // out.
    if (definition && definition->shop_item && definition->shop_item->price != 0) {
      column.push_back(ui::make<ui::Text>(
          "(单个价值" + std::to_string(definition->shop_item->price) + "小栗)",
          ui::TextArgs{.style = NMBTextStyles::p6(readableOn(white.withOpacity(0.5), sheet))}));
    }
    if (definition && !definition->description.empty()) {
      column.push_back(ui::make<ui::SizedBox>({.height = 13}));
      column.push_back(ui::make<ui::Text>(
          definition->description,
          ui::TextArgs{.style = NMBTextStyles::p5(readableOn(white.withOpacity(0.7), sheet))}));
    }
    // Both parts are required: without a title there would be nothing to tap, and without a URL
    // nowhere to go.
    if (definition && definition->redeem_target && !definition->redeem_target->url.empty() &&
        !definition->redeem_target->title.empty()) {
      column.push_back(ui::make<ui::SizedBox>({.height = 15}));
      // 18 tall at least, and as tall as the link's line.
      column.push_back(ui::make<ui::ConstrainedBox>(
          {.constraints = ui::BoxConstraints::of({.minHeight = 18}),
           .child = redeemTargetButton(context, *definition->redeem_target)}));
    }
    return ui::make<ui::Column>({
        .mainAxisAlignment = ui::MainAxisAlignment::center,
        .mainAxisSize = ui::MainAxisSize::min,
        .crossAxisAlignment = ui::CrossAxisAlignment::start,
        .children = std::move(column),
    });
  }

  // The press handler keeps its own copy of the target, because the gadget that the reference
  // points into can be replaced by a later build.
  ui::WidgetPtr redeemTargetButton(ui::BuildContext& context, const NMBGadgetRedeemTarget& target) {
    // The title and its arrow are white where white reads on the gadget's colour.
    const ui::Color color = readableOn(ui::Color(0xFFFFFFFF), shownColor(context));
    const double ratio =
        ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
    return ui::make<NMBButton>({
        .onPressed =
            [target] {
              // The feature only decides about the log entry; the URL is opened in either case.
              if (target.feature == "subject_widget") {
                NMBBrakkenLogger::logger("click_redeem_widget",
                                         channels::Value::map({{"uri", target.url}}));
              }
              (void)URLRouter::routeURL(target.url, true);
            },
        .color = ui::Color::transparent(),
        .padding = ui::EdgeInsets::zero(),
        .child = ui::make<ui::Row>({
            .mainAxisSize = ui::MainAxisSize::min,
            .children = {ui::make<ui::Flexible>(
                             {.child = ui::make<ui::Text>(
                                  oneLineText(target.title),
                                  ui::TextArgs{.style = NMBTextStyles::p5(color),
                                               .overflow = ui::TextOverflow::ellipsis,
                                               .maxLines = 1})}),
                         ui::make<ui::SizedBox>({.width = 4}),
                         ui::make<ui::Image>({
                             .image = ImageLoader::loadLocalImage("ic_arrow_forward_xs", ratio),
                             .width = 10,
                             .height = 10,
                             .color = color,
                         })},
        }),
    });
  }

  // The gadget's colour as it shows: painted over the sheet's card, which a see-through colour
  // lets show through.
  ui::Color shownColor(ui::BuildContext& context) const {
    // One blend is enough here, since an opaque colour returns as it is and a see-through one is
    // mixed with the card, giving the opaque ground that the contrast checks need.
    return ui::Color::alphaBlend(BeansGadgetShopItemAlertContent::gadgetColor(widget().gadget),
                                 NMBAlertManager::defaultCardColor(context));
  }

  // Asks the host's user picker for the recipient; a cancelled picker or a user without an id
  // changes nothing.
  void selectTarget() {
    // Built like the fetch above: no captures, and the state's token passed along, because the
    // picker can stay open longer than the sheet lives.
    auto pick = [](DetailContentState* self,
                   std::weak_ptr<const bool> alive) -> runtime::Future<void> {
      const std::optional<std::string> picked = co_await UserManager::getSelectedUser();
      if (!picked || picked->empty()) co_return;
      BeansShopTarget target = BeansShopTarget::fromPickedUser(*picked, false);
      if (target.id.empty()) co_return;
      // Parsing the picked user touches no state, so the token is tested only here, right before
      // self is used.
      if (auto token = alive.lock(); !token || !*token) co_return;
      self->setState([&] { self->target_ = std::move(target); });
    };
    (void)pick(this, aliveToken());
  }

  // Empty while the details are shown. This state sets it but doesn't clear it, so there is no way
  // back from the chooser to the details within the same state.
  std::optional<BeansShopTarget> target_;
};

}  // namespace gadget_detail

// Takes the segment after the first "gadget" in the path: "/beans/gadget/42" gives "42". A path
// that ends in "gadget", has no such segment or can't be parsed gives an empty string.
std::string BeansGadgetShopItemAlertPage::gadgetIdOf(const std::string& uri) {
  const auto parsed = runtime::Uri::tryParse(uri);
  if (!parsed) return "";
  const std::vector<std::string> segments = parsed->pathSegments();
  // Writing the bound as i + 1 keeps the read of the next segment in range, and with no segments
  // the loop doesn't run; size() - 1 would wrap around for an empty path.
  for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
    if (segments[i] == "gadget") return segments[i + 1];
  }
  return "";
}

// Falls back in two cases, a missing definition and a colour text that can't be read. The result
// may be see-through, so contrast checks use shownColor() instead.
ui::Color BeansGadgetShopItemAlertContent::gadgetColor(const std::optional<NMBGadget>& gadget) {
  const NMBBaseGadget* definition = gadget_detail::definitionOf(gadget);
  // Every text on the sheet is white: without a readable colour of its own the sheet takes the
  // gift chooser's default, never white.
  const ui::Color fallback = HexColor(BeansGadgetShopAlertPage::kDefaultBackground);
  if (!definition) return fallback;
  return HexColor::tryParse(definition->background_color).value_or(fallback);
}

std::unique_ptr<ui::StateBase> BeansGadgetShopItemAlertPage::createState() const {
  return std::make_unique<gadget_detail::DetailPageState>();
}

std::unique_ptr<ui::StateBase> BeansGadgetShopItemAlertContent::createState() const {
  return std::make_unique<gadget_detail::DetailContentState>();
}

}  // namespace app
