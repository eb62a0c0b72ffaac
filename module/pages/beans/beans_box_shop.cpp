/*
 * Shows the boxes of one beans shop in an alert and reports the user's pick through args.onChoice.
 * The page state records the page with PageEventManager and can put another alert in its place;
 * the content state inside it fetches the shop and draws a back row above a grid. Tapping a cell
 * passes on its item, and tapping the back row passes on the box chosen before. Until the shop
 * arrives the grid is empty.
 */
#include "module/pages/beans/beans_box_shop.hpp"

#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/beans_manager.hpp"
#include "module/pages/beans/beans_shop_item_cell.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/services/page_event_manager.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_grid_delegate.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace app {
namespace {

// Keeps pushes and pops of the page event in pairs: each change of tracked_ goes with one call, so
// a second push or pop in a row cannot happen.
class BoxShopPageState final : public ui::State<BeansBoxShopAlertPage>,
                               public NMBAlertAbstractState {
 public:
  void initState() override {
    (void)PageEventManager::pushPage(beansAppUrl({"beans", "box_shop", widget().args.boxShopId}));
    tracked_ = true;
  }
  // A deactivated state can be put back into the tree, so the flag is cleared here to let activate
  // push the page again.
  void deactivate() override {
    if (tracked_) PageEventManager::popPage();
    tracked_ = false;
  }
  void activate() override {
    // The page is already pushed after initState; only a return after deactivate gets past this
    // check.
    if (!tracked_) {
      (void)PageEventManager::pushPage(beansAppUrl({"beans", "box_shop", widget().args.boxShopId}));
      tracked_ = true;
    }
  }
  // The chooser never swaps itself; a swap asked from inside it goes to the sheet around it.
  void updateChild(std::shared_ptr<const NMBAlert> alert) override {
    setState([&] { replacement_ = std::move(alert); });
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    // A replacement stays in place over later rebuilds, until updateChild is called with another
    // alert or with null, which brings the chooser back.
    if (replacement_) return replacement_;
    return std::make_shared<const BeansBoxShopAlertContent>(widget().args);
  }

 private:
  // True while a pushed page event still awaits its pop.
  bool tracked_ = false;
  // Null while the chooser itself is shown.
  ui::WidgetPtr replacement_;
};

class BoxShopContentState final : public ui::State<BeansBoxShopAlertContent> {
 public:
  // This can run more than once, for example when an inherited value changes, so a shop that is
  // already loaded is not fetched again. An empty id sends no request and leaves the grid empty.
  void didChangeDependencies() override {
    if (!widget().args.boxShopId.empty() && !shop_) load();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // The grid gets this height less 83, but never less than zero: 500 leaves 417, while 60 gives
    // 0 and not a negative box height.
    const double height = BeansManager::getAlertContentHeight();
    return NMBAlert::alertContent(
        ui::make<ui::Column>({
            .mainAxisAlignment = ui::MainAxisAlignment::center,
            .mainAxisSize = ui::MainAxisSize::min,
            .children = {header(context), ui::make<ui::SizedBox>({.height = 15}),
                         ui::make<ui::SizedBox>({.height = std::max(0.0, height - 83),
                                                 .child = ui::make<ui::Padding>({
                                                     .padding = ui::EdgeInsets::symmetric(15),
                                                     .child = grid(context),
                                                 })})},
        }),
        context, NMBAlertHeightType::fit, {.contentMinHeight = height});
  }

 private:
  void load() {
    const auto& args = widget().args;
    // The lambda captures nothing on purpose: the closure is gone once load returns, while the
    // coroutine may still be waiting. Its parameters are copied into the coroutine frame, so the
    // URL and the token stay valid across the wait.
    auto request = [](std::string url, channels::Value params, std::weak_ptr<const bool> alive,
                      BoxShopContentState* self) -> runtime::Future<void> {
      const runtime::Json reply = co_await NMBHttpClient::getRequest(url, std::move(params));
      // data points into reply, which lives in the coroutine frame until the end of the request.
      const runtime::Json* data = beansReplyData(reply);
      // With no data, any error has been handled by beansReplyData, and shop_ stays unset.
      if (!data) co_return;
      // Parsing comes before setState, so a malformed shop throws without touching what is shown.
      BeansShop shop = BeansShop::fromJson(runtime::json::requiredObject(*data, "shop"));
      // The state may have been disposed of during the wait. self is a plain pointer, so it must
      // not be used before the token confirms that the state is alive.
      if (auto token = alive.lock(); !token || !*token) co_return;
      self->setState([&] { self->shop_ = std::move(shop); });
    };
    (void)request(beansApiUrl({"beanpod", "shop", args.boxShopId}),
                  beansRequestParams(args.query.value_or(runtime::QueryParameters{})), aliveToken(),
                  this);
  }

  ui::WidgetPtr header(ui::BuildContext& context) {
    const auto& colors = NMBColors::current(context);
    const bool dark = ui::Theme::of(context).colorScheme.brightness == ui::Brightness::dark;
    // Without a MediaQuery above, the arrow image is loaded for a pixel ratio of 1.0.
    const double ratio =
        ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
    const ui::Color line =
        dark ? ui::Color(0xFFFFFFFF).withOpacity(0.1) : ui::Color(0xFFD8D8D8).withOpacity(0.5);
    // Opaque hit testing makes the gap between arrow and text react to taps as well.
    auto back = ui::make<ui::GestureDetector>({
        .onTap =
            [this] {
              // Going back counts as choosing the current box again, so the caller always hears
              // through the same callback. The args are read at the time of the tap, which picks
              // up a callback changed by a rebuild.
              const auto& args = widget().args;
              if (args.onChoice) args.onChoice(args.currentBox);
            },
        .behavior = ui::HitTestBehavior::opaque,
        .child = ui::make<ui::SizedBox>({
            .height = 22,
            .child = ui::make<ui::Row>({
                .mainAxisSize = ui::MainAxisSize::min,
                .children = {ui::make<ui::Image>(
                                 {.image = ImageLoader::loadLocalImage("ic_arrow_back_s", ratio),
                                  .width = 16,
                                  .height = 16,
                                  .color = colors.neutral1}),
                             ui::make<ui::SizedBox>({.width = 12}),
                             ui::make<ui::Text>(
                                 "选择礼物包装",
                                 ui::TextArgs{.style = NMBTextStyles::p4(colors.neutral1)})},
            }),
        }),
    });
    return ui::make<ui::Padding>({
        .padding = ui::EdgeInsets::symmetric(15),
        .child = ui::make<ui::Column>({
            .mainAxisSize = ui::MainAxisSize::min,
            .crossAxisAlignment = ui::CrossAxisAlignment::start,
            .children = {ui::make<ui::SizedBox>({.height = 15}), back,
                         ui::make<ui::SizedBox>({.height = 15}),
                         ui::make<ui::SizedBox>({
                             .height = 0.5,
                             .child = ui::make<ui::Center>(
                                 {.child = ui::make<ui::Container>({
                                      .color = line,
                                      .height = Utils::separatorThickness(context),
                                  })}),
                         })},
        }),
    });
  }

  ui::WidgetPtr grid(ui::BuildContext& context) {
    // This count goes to the cells, the column count and the cell ratio alike; they need the same
    // number for the layout to fit together.
    const std::size_t n = shop_ ? shop_->item_list.size() : 0;
    ui::WidgetList cells;
    for (std::size_t i = 0; i < n; ++i) {
      const BeansShopItem& item = shop_->item_list[i];
      // The tap handler copies the item, since a reference into item_list would dangle once shop_
      // is replaced.
      cells.push_back(ui::make<BeansShopItemCell>({
          .item = item,
          .itemCount = n,
          .onTap =
              [this, item] {
                if (widget().args.onChoice) widget().args.onChoice(item);
              },
      }));
    }
    return ui::make<ui::GridView>({
        .padding = ui::EdgeInsets::zero(),
        .gridDelegate = std::make_shared<ui::SliverGridDelegateWithFixedCrossAxisCount>(
            ui::SliverGridDelegateWithFixedCrossAxisCount::Args{
                .crossAxisCount = BeansShopItemCell::getCrossAxisCount(n),
                .mainAxisSpacing = 10,
                .crossAxisSpacing = 10,
                .childAspectRatio = BeansShopItemCell::getItemCellRatio(context, n),
            }),
        .children = std::move(cells),
    });
  }

  // Set only by a successful load.
  std::optional<BeansShop> shop_;
};

}  // namespace

std::unique_ptr<ui::StateBase> BeansBoxShopAlertPage::createState() const {
  return std::make_unique<BoxShopPageState>();
}

std::unique_ptr<ui::StateBase> BeansBoxShopAlertContent::createState() const {
  return std::make_unique<BoxShopContentState>();
}

}  // namespace app
