/*
 * Loads the exchange offer for the gadget named in the route and shows it as an alert with the
 * gadget, the things it costs and a button to redeem it. The page state takes the id and query
 * from the route, fetches the offer in a coroutine and, once it is stored, builds the alert
 * content from it. That content has no fields of its own: it lays out the header, a scrolling list
 * of requirements and the actions from its arguments. One rule, held at least as much as wanted
 * for each entry, decides whether the redeem button works. Another alert can be swapped in over
 * the content through updateChild().
 */
#include "module/pages/beans/nmb_redeem_gadget_page.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "module/main/app_globals.hpp"
#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/beans_manager.hpp"
#include "module/pages/beans/beans_shop_header_widget.hpp"
#include "module/pages/beans/send_util.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/alert/nmb_alert_abstract_state.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/scrolling/sliver_to_box_adapter.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
// Keeps this file's states apart from the other beans alerts' in unity builds.
namespace redeem {
namespace {

// A picture of the host, or an empty box of its size for a gadget without one.
ui::WidgetPtr picture(const std::string& url, double width, std::optional<double> height) {
  // The loader is never asked for an empty URL. With no height given, only the width is reserved,
  // and a loaded picture sets its own height.
  if (url.empty()) return ui::make<ui::SizedBox>({.width = width, .height = height});
  return ui::make<ui::Image>({.image = ImageLoader::load(url),
                              .width = width,
                              .height = height,
                              .fit = ui::BoxFit::contain});
}

// The widget's build() reads these fields by their bare names through WidgetWith.
struct ExchangeItemArgs {
  ui::KeyPtr key = {};
  std::string name;
  std::string pictureUrl;
  std::int64_t amount = 0;  // held by the user
  std::int64_t wanted = 0;  // needed
  bool isLast = false;
};

// The requirement row's picture and the space to its right.
constexpr double kPictureWidth = 25 + 5;

// One requirement: picture, name and "held/wanted", red while short; a divider under the last.
class BeansShopItemExchangeItem final
    : public ui::WidgetWith<ui::StatelessWidget, ExchangeItemArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    const NMBColors& colors = NMBColors::current(context);
    // The held amount is not capped at the wanted one: 7 held of 3 wanted reads "7/3".
    const std::string count = std::to_string(amount) + "/" + std::to_string(wanted);
    const ui::Color nameColor = colors.neutral4;
    // The comparison mirrors canExchangeGadget(): a red count means the button is off. 2/3 is red,
    // 3/3 is not. Keep the two in step.
    const ui::Color countColor = amount < wanted ? colors.redDeep : colors.neutral1;
    // The count keeps its width up to half of what the picture leaves, so neither a long name
    // nor a 19-digit count squeezes the other to nothing; what does not fit ends in an ellipsis.
    ui::WidgetPtr row = ui::make<ui::LayoutBuilder>(
        {.builder = [count, nameColor, countColor, name = name, url = pictureUrl](
                        ui::BuildContext&, const ui::BoxConstraints& constraints) {
          // For a row 230 wide, room is 200: the count may take up to 100 and the name gets the
          // rest. Below 30 the difference would be negative, which is no valid constraint, hence
          // the floor at 0. The builder runs during layout, after build() has returned, so it
          // captures copies.
          const double room = std::max(0.0, constraints.maxWidth - kPictureWidth);
          return ui::make<ui::Row>({
              .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
              .children = {picture(url, 25, 25), ui::make<ui::SizedBox>({.width = 5}),
                           ui::make<ui::Expanded>({.child = ui::make<ui::Text>(
                                                       name,
                                                       ui::TextArgs{
                                                           .style = NMBTextStyles::p5(nameColor),
                                                           .overflow = ui::TextOverflow::ellipsis,
                                                           .maxLines = 3,
                                                       })}),
                           ui::make<ui::ConstrainedBox>(
                               {.constraints = ui::BoxConstraints(0, room / 2, 0, ui::kInfinity),
                                .child =
                                    ui::make<ui::Text>(count,
                                                       ui::TextArgs{
                                                           .style = NMBTextStyles::p5(countColor),
                                                           .overflow = ui::TextOverflow::ellipsis,
                                                           .maxLines = 1,
                                                       })})},
          });
        }});
    if (!isLast) return row;
    return ui::make<ui::Column>({
        .mainAxisSize = ui::MainAxisSize::min,
        .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
        .children = {row, ui::make<ui::SizedBox>({.height = 10}), Utils::buildDivider(context)},
    });
  }
};

// Shows one of three things: an empty box until the offer is loaded, then the gadget's content, or
// the alert swapped in over it.
class RedeemPageState final : public ui::State<NMBRedeemGadgetPage>, public NMBAlertAbstractState {
 public:
  void didChangeDependencies() override {
    // This hook runs again whenever a dependency changes, so an offer already held or a request
    // under way must stop it from sending another.
    if (info_ || loading_) return;
    const auto uri = runtime::Uri::tryParse(routeUriOf(context()));
    if (!uri) return;
    const auto segments = uri->pathSegments();
    // Segments ["a", "42"] give the id "42". With fewer than two the id is empty, no request goes
    // out and the page stays empty.
    gadgetId_ = segments.size() >= 2 ? segments[1] : std::string();
    query_ = uri->queryParameters();
    if (!gadgetId_.empty()) load();
  }

  // The alert takes the content's place at the next build, and a null one brings the gadget back.
  // It becomes visible only once the offer is loaded, since build() checks info_ first.
  void updateChild(std::shared_ptr<const NMBAlert> alert) override {
    setState([&] { swapped_ = std::move(alert); });
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    if (!info_) return ui::SizedBox::shrink();
    ui::WidgetPtr child = swapped_;
    if (!child) {
      // Built anew from info_ on each build. The route's query travels along, so the redeem
      // request carries the same parameters as the load.
      child = std::make_shared<const BeansGadgetAlertContent>(BeansGadgetAlertContentArgs{
          .title = info_->title,
          .actionName = info_->action_name,
          .beansCount = info_->beans_count,
          .gadget = info_->gadget,
          .query = query_,
      });
    }
    return NMBAlertManager::slideTransitionAnimation(child, context);
  }

 private:
  // A server error is toasted and leaves the sheet empty; a later dependency change retries.
  void load() {
    // Set before the coroutine starts, so a dependency change during the request finds it and does
    // not load twice.
    loading_ = true;
    // The lambda captures nothing on purpose: captures live in the closure, which is gone when
    // load() returns, while parameters are kept in the coroutine's frame across the wait. The
    // state comes as a plain pointer, so a weak token comes with it.
    auto run = [](RedeemPageState* self, std::weak_ptr<const bool> alive, std::string url,
                  channels::Value params) -> runtime::Future<void> {
      // True only while the token exists and still says true. It has to be asked anew after the
      // wait, before each use of self, because the page may have closed meanwhile.
      auto shown = [&alive] {
        auto token = alive.lock();
        return token && *token;
      };
      // The failure is set aside so that loading_ is cleared on both paths; rethrowing inside the
      // handler would skip that and block later retries.
      std::exception_ptr failure;
      try {
        const runtime::Json reply = co_await NMBHttpClient::getRequest(url, std::move(params));
        // The pointer is used only while reply is alive. A reply without data changes nothing:
        // info_ stays empty, and a later dependency change may load again.
        if (const runtime::Json* data = beansReplyData(reply)) {
          NMBExchangeGadgetInfo info = NMBExchangeGadgetInfo::fromJson(*data);
          if (shown()) self->setState([&] { self->info_ = std::move(info); });
        }
      } catch (...) {
        failure = std::current_exception();
      }
      if (shown()) self->loading_ = false;
      // Passed on into the future only after the state is back in order.
      if (failure) std::rethrow_exception(failure);
    };
    (void)run(this, aliveToken(), beansApiUrl({"beanpod", "gadget", gadgetId_, "redeemable"}),
              beansRequestParams(query_.value_or(runtime::QueryParameters{})));
  }

  std::string gadgetId_;
  // Empty until a route has been parsed; its users then put an empty set of parameters in its
  // place.
  std::optional<runtime::QueryParameters> query_;
  std::optional<NMBExchangeGadgetInfo> info_;
  // Null while the gadget's own content is shown.
  ui::WidgetPtr swapped_;
  bool loading_ = false;
};

class GadgetAlertContentState final : public ui::State<BeansGadgetAlertContent> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    // Has to stay ahead of everything else: the helpers below dereference the gadget without
    // checking it.
    if (!a.gadget) return ui::SizedBox::shrink();
    const bool enabled = BeansGadgetAlertContent::canExchangeGadget(a.gadget->exchange_cost);
    // A screen 320 wide gives a minimum button width of 120; from 334 on it is 167.
    const double width = Utils::screenSize().width < 334 ? 120 : 167;
    // The same flag goes to the action and to the button inside it, so both are off together. The
    // press handler holds its own copies of the gadget and query, so the redemption does not
    // depend on this widget staying around.
    ui::WidgetList actions{
        ui::make<NMBAlertCancelAction>({.title = "取消", .enabled = true}),
        ui::make<NMBAlertAction>(
            {
                .style = NMBAlertActionStyle::normal,
                .child = ui::make<ui::Padding>({
                    .padding = ui::EdgeInsets{0, 8, 15, 8},
                    .child = ui::make<ui::Align>({
                        .alignment = ui::Alignment::centerRight(),
                        .child = std::make_shared<const NMBCommonButton>(
                            a.actionName,
                            NMBCommonButtonArgs{
                                .colorType = NMBButtonColorType::greenP,
                                .cornerRadius = 9,
                                .height = 40,
                                .isEnable = enabled,
                                .minWidth = width,
                                .onPressed =
                                    [gadget = *a.gadget,
                                     query = a.query.value_or(runtime::QueryParameters{})] {
                                      (void)sendUtil::redeemGadget(gadget, query);
                                    },
                                .padding = ui::EdgeInsets::symmetric(35),
                                .sizeType = NMBButtonSizeType::xLarge,
                                // A caption from the server is one line inside the button.
                                .titleOverflow = ui::TextOverflow::ellipsis,
                            }),
                    }),
                }),
                .enabled = enabled,
            })};
    return NMBAlert::alertContent(
        gadgetContent(context), context, NMBAlertHeightType::fit,
        {.actionsContent = NMBAlert::actionsWidget(context, actions, false)});
  }

 private:
  ui::WidgetPtr gadgetContent(ui::BuildContext& context) {
    const auto& a = widget().args;
    return ui::make<ui::Column>({
        .mainAxisAlignment = ui::MainAxisAlignment::center,
        .mainAxisSize = ui::MainAxisSize::min,
        .children = {ui::make<BeansShopHeaderWidget>({
                         .title = a.title,
                         .beansCount = a.beansCount,
                         .recipientMode = false,
                     }),
                     ui::make<ui::SizedBox>({.height = 10}), gadgetWidget(context),
                     ui::make<ui::SizedBox>({.height = 50})},
    });
  }

  // The picture beside a column of the name, description and the things the exchange needs.
  // The column is a lazy list in a view as tall as its content (up to the room there is): a
  // gadget that needs many things costs only the rows on screen.
  ui::WidgetPtr gadgetWidget(ui::BuildContext& context) {
    // What the alert's height leaves after the actions and 59 + 40 of fixed space: with 500 and 80
    // that is 500 - 80 - 99 = 321. On a very low screen the result could fall below zero, so it is
    // floored at 0.
    const double maxHeight = std::max(
        0.0, BeansManager::getAlertContentHeight() - NMBAlert::actionsContentHeight() - 59 - 40);
    // Only the maximum is bounded, so a gadget with few requirements keeps the block low. This
    // bound is also what makes the list inside scroll when it is longer.
    return ui::make<ui::Container>({
        .constraints = ui::BoxConstraints(0, INFINITY, 0, maxHeight),
        .margin = ui::EdgeInsets{15, 5, 15, 0},
        .child = ui::make<ui::Row>({
            .crossAxisAlignment = ui::CrossAxisAlignment::start,
            .children = {picture(widget().args.gadget->picture_url, 160, std::nullopt),
                         ui::make<ui::SizedBox>({.width = 20}),
                         ui::make<ui::Expanded>({.child = gadgetInfoWidget(context)})},
        }),
    });
  }

  // Call it only with a gadget present; build() has checked that.
  ui::WidgetPtr gadgetInfoWidget(ui::BuildContext& context) {
    const NMBColors& colors = NMBColors::current(context);
    const NMBBaseGadget& gadget = *widget().args.gadget;
    // The description is cut at three lines but the name is not, so a long name makes this part
    // taller. It scrolls along with the requirements.
    auto head = ui::make<ui::Column>({
        .mainAxisSize = ui::MainAxisSize::min,
        .crossAxisAlignment = ui::CrossAxisAlignment::start,
        .children = {ui::make<ui::Text>(gadget.name,
                                        ui::TextArgs{.style = NMBTextStyles::h2(colors.neutral1)}),
                     ui::make<ui::SizedBox>({.height = 5}),
                     ui::make<ui::Text>(gadget.description,
                                        ui::TextArgs{.style = NMBTextStyles::p5(colors.neutral4),
                                                     .overflow = ui::TextOverflow::ellipsis,
                                                     .maxLines = 3}),
                     ui::make<ui::SizedBox>({.height = 20}),
                     ui::make<ui::Text>("兑换需要的东西",
                                        ui::TextArgs{.style = NMBTextStyles::p5(colors.neutral4)})},
    });
    // The row builder is called later, during layout and scrolling, so it shares ownership of its
    // own copy of the list. A gadget without a cost gets an empty list: the caption stays, with no
    // rows under it.
    const auto cost = gadget.exchange_cost
                          ? std::make_shared<const std::vector<NMBGadget>>(*gadget.exchange_cost)
                          : std::make_shared<const std::vector<NMBGadget>>();
    // The list counts in int; capping the size first keeps a huge one from turning negative in the
    // cast.
    const int count = static_cast<int>(std::min<std::size_t>(
        cost->size(), static_cast<std::size_t>(std::numeric_limits<int>::max())));
    auto entries = ui::SliverList::builder(
        [cost](ui::BuildContext&, int i) -> ui::WidgetPtr {
          // A null widget tells the list that there is no row at this index.
          if (i < 0 || static_cast<std::size_t>(i) >= cost->size()) return nullptr;
          const auto index = static_cast<std::size_t>(i);
          const NMBGadget& entry = (*cost)[index];
          // An entry the server sent without its definition still counts; it shows no name.
          const NMBBaseGadget* definition = entry.baseInfo ? &*entry.baseInfo : nullptr;
          // With 3 entries the last has index 2, and 2 + 1 == 3 gives it the divider. The gap of
          // 10 sits above each row, so the first is also set off from the caption.
          return ui::make<ui::Column>({
              .mainAxisSize = ui::MainAxisSize::min,
              .crossAxisAlignment = ui::CrossAxisAlignment::start,
              .children = {ui::make<ui::SizedBox>({.height = 10}),
                           ui::make<BeansShopItemExchangeItem>({
                               .name = definition ? definition->name : "",
                               .pictureUrl = definition ? definition->picture_url : "",
                               .amount = entry.amount,
                               .wanted = entry.wanted,
                               .isLast = index + 1 == cost->size(),
                           })},
          });
        },
        count);
    // shrinkWrap makes the view as tall as its content up to the container's limit; without it the
    // view would take all the height it is offered, even for one row.
    return ui::make<ui::CustomScrollView>({
        .shrinkWrap = true,
        .slivers = {ui::make<ui::SliverToBoxAdapter>(head), std::move(entries)},
    });
  }
};

}  // namespace
}  // namespace redeem

std::unique_ptr<ui::StateBase> NMBRedeemGadgetPage::createState() const {
  return std::make_unique<redeem::RedeemPageState>();
}

std::unique_ptr<ui::StateBase> BeansGadgetAlertContent::createState() const {
  return std::make_unique<redeem::GadgetAlertContentState>();
}

// No list and an empty list both mean that nothing is needed, so the exchange is allowed.
// Otherwise one short entry is enough to refuse it: 5 of 5 together with 2 of 3 gives false.
bool BeansGadgetAlertContent::canExchangeGadget(
    const std::optional<std::vector<NMBGadget>>& exchangeCost) {
  if (!exchangeCost) return true;
  return std::all_of(exchangeCost->begin(), exchangeCost->end(),
                     [](const NMBGadget& entry) { return entry.amount >= entry.wanted; });
}

}  // namespace app
