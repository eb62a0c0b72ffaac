/*
 * Shows the user's gadgets as a horizontal row under the description of the selected one, loading
 * the row page by page. loadNextPage sends a request; apply appends the page, works out the next
 * start and selects the first gadget if none is selected yet. Scrolling to the row's end, or a row
 * too short to scroll, asks for the next page. A tap goes through select, which redraws the
 * description and tells the host. The host reads the selection, the latest page and the
 * description's message through a global key, as the state class is local to this source.
 */
#include "module/pages/beans/gadget_detail_content.hpp"

#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/beans_list_paging.hpp"
#include "module/pages/beans/shop_detail_desc_widget.hpp"
#include "module/pages/beans/single_select.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/ui/readable_color.hpp"
#include "module/widgets/refresh/load_on_if_end_in_reach.hpp"
#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/scrolling/bouncing_scroll_physics.hpp"
#include "platform/ui/scrolling/keep_alive.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"
#include "platform/ui/scrolling/scroll_position.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

// The description's item for a gadget: its shop item, else one made from the definition.
BeansShopItem describedItem(const NMBBaseGadget& definition) {
  // The shop item is taken whole; its fields are not mixed with the definition's. Without one, the
  // recycle price stands where the shop price would.
  if (definition.shop_item) return *definition.shop_item;
  BeansShopItem item;
  item.id = definition.id;
  item.name = definition.name;
  item.icon_url = definition.picture_url;
  item.price = definition.recycle_price;
  item.description = definition.description;
  item.default_msg = definition.default_msg;
  item.background_color = definition.background_color;
  return item;
}

// Holds the loaded gadgets, the selection and the paging position. The keep-alive mixin lets all
// of this survive while the content is scrolled out of a lazy parent, so coming back needs no new
// load.
class GadgetDetailState final : public ui::State<GadgetDetailContent>,
                                public ui::AutomaticKeepAliveClientMixin {
 public:
  void initState() override {
    scroll_ = std::make_shared<ui::ScrollController>();
    scrollListener_ = scroll_->listen([this] { onScroll(); });
    loadNextPage(0);
  }
  void deactivate() override { releaseKeepAlive(); }
  // The listener goes before the controller it listens to, so onScroll cannot run while the
  // controller is being torn down.
  void dispose() override {
    releaseKeepAlive();
    scrollListener_.reset();
    scroll_->dispose();
  }

  const std::optional<NMBGadget>& selected() const { return selected_; }
  const std::optional<NMBBackpack>& lastPage() const { return lastPage_; }
  std::optional<std::string> message() const { return ShopDetailDescWidget::messageOf(*descKey_); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // Runs ahead of the early returns below, so keep-alive is also requested while nothing is
    // drawn yet.
    buildKeepAlive(context);
    const auto& colors = NMBColors::light();
    // Until the first page is applied the space stays blank; the empty view appears only once a
    // reply has shown that there are no gadgets.
    if (!selected_ && !loaded_) return ui::SizedBox::shrink();
    if (gadgets_.empty()) return emptyView(context, colors);
    return ui::make<ui::Column>({
        .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
        .children = {ui::make<ui::Expanded>({.child = description()}),
                     ui::make<ui::SizedBox>({.height = 12}),
                     ui::make<ui::SizedBox>({.height = 60, .child = gadgetList()}),
                     ui::make<ui::SizedBox>({.height = 12})},
    });
  }

 protected:
  bool wantKeepAlive() const override { return true; }

 private:
  void loadNextPage(std::int64_t start) {
    // One page at a time: a scroll to the end while a page is on its way asks for nothing.
    if (inFlight_) return;
    // Set before the request starts and cleared when it ends, so onScroll may call in here on
    // every scroll notification.
    inFlight_ = true;
    runtime::QueryParameters params = widget().query;
    params.set("start", std::to_string(start));
    params.set("count", std::to_string(GadgetDetailContent::kPageSize));
    params.set("sticky_gadget_id", widget().stickyGadgetId);
    // The lambda captures nothing on purpose: a coroutine's parameters are copied into its frame,
    // while captures would die with the lambda object at the end of this call, before the reply
    // arrives.
    auto request = [](GadgetDetailState* self, std::weak_ptr<const bool> alive, std::int64_t start,
                      std::string url, channels::Value params) -> runtime::Future<void> {
      std::exception_ptr failure;
      std::optional<NMBBackpack> page;
      try {
        const runtime::Json reply = co_await NMBHttpClient::getRequest(url, std::move(params));
        // A reply without data leaves page empty, so the list and the next start stay as they
        // were.
        if (const runtime::Json* data = beansReplyData(reply)) page = NMBBackpack::fromJson(*data);
      } catch (...) {
        failure = std::current_exception();
      }
      // The state may be gone by the time the reply arrives; self is touched only while the token
      // is still there and true.
      if (auto token = alive.lock(); token && *token) {
        self->inFlight_ = false;
        if (page) self->apply(start, std::move(*page));
      }
      // The failure was set aside so that inFlight_ is cleared first; rethrown earlier, it would
      // leave the flag set and block later loads.
      if (failure) std::rethrow_exception(failure);
    };
    (void)request(this, aliveToken(), start, beansApiUrl({"beanpod", "gadget", "mine"}),
                  beansRequestParams(params));
  }

  void apply(std::int64_t start, NMBBackpack page) {
    // Only one request is ever out: this reply answers it, whatever "start" the server wrote.
    const beans_list::PageStep step =
        beans_list::stepAfter(start, page.count, page.total, !page.items.empty());
    nextStart_ = step.nextStart;
    hasMore_ = step.hasMore;
    // Copied, not moved, because the page itself is kept whole as lastPage_ below.
    gadgets_.insert(gadgets_.end(), page.items.begin(), page.items.end());
    // True only for the first page that brings gadgets; later pages lengthen the row and leave the
    // selection alone.
    const bool selectFirst = !selected_ && !gadgets_.empty();
    setState([&] {
      lastPage_ = std::move(page);
      loaded_ = true;
      if (selectFirst) {
        selected_ = gadgets_.front();
        selectedIndex_ = 0;
      }
    });
    // Called after the state has taken the selection, so a host that calls selectedOf from the
    // callback reads the same gadget.
    if (selectFirst && widget().onSelected) widget().onSelected(gadgets_.front());
    // A row too short to scroll never reaches its end by a scroll.
    if (hasMore_) {
      // The callback reads hasMore_ and nextStart_ when it runs, not as they stood when it was
      // made.
      loadOnIfEndInReach(scroll_, whileMounted([this] {
                           if (hasMore_) loadNextPage(nextStart_);
                         }));
    }
  }

  void onScroll() {
    // Without exactly one attached view there is no single position to measure.
    if (!scroll_->hasClients() || scroll_->positions().size() != 1) return;
    const auto& position = scroll_->position();
    // The bouncing physics can carry the row past its end, hence >= : with an extent of 300, both
    // 300 and 312 count as the end, 299 does not.
    if (position.hasContentDimensions() && position.pixels() >= position.maxScrollExtent() &&
        hasMore_) {
      loadNextPage(nextStart_);
    }
  }

  // selected_ has a value here: build gets this far only with gadgets in the list, and apply
  // selects one in the same call that adds the first. The key lets message() find the
  // description's state.
  ui::WidgetPtr description() {
    const NMBGadget& gadget = *selected_;
    const NMBBaseGadget definition = gadget.baseInfo.value_or(NMBBaseGadget{});
    return ui::make<ShopDetailDescWidget>({
        .key = descKey_,
        .expireTime = gadget.expire_time,
        .defaultMsg = definition.default_msg,
        .showPrice = true,
        .shopItem = describedItem(definition),
        .backdrop = widget().backdrop,
    });
  }

  // Cells are built lazily from gadgets_ itself. Pages are only appended, so an index below an
  // earlier itemCount still names the same gadget.
  ui::WidgetPtr gadgetList() {
    return ui::ListView::separated({
        .scrollDirection = ui::Axis::horizontal,
        .controller = scroll_,
        .physics = std::make_shared<ui::BouncingScrollPhysics>(),
        .padding = ui::EdgeInsets::symmetric(16),
        .itemBuilder = [this](ui::BuildContext&, int index) -> ui::WidgetPtr {
          const auto& colors = NMBColors::light();
          const NMBGadget& gadget = gadgets_[static_cast<std::size_t>(index)];
          const std::string picture = gadget.baseInfo ? gadget.baseInfo->picture_url : "";
          ui::WidgetList layers{ui::make<ui::Align>({
              .alignment = ui::Alignment::bottomCenter(),
              .child = ui::make<ui::Column>({
                  .mainAxisSize = ui::MainAxisSize::min,
                  .children = {ui::make<ui::Image>({.image = ImageLoader::load(picture),
                                                    .width = 40,
                                                    .height = 40}),
                               // One line: a 19-digit count ends in an ellipsis in the cell.
                               ui::make<ui::Text>(
                                   "x" + std::to_string(gadget.amount),
                                   ui::TextArgs{.style = NMBTextStyles::p6(
                                                    SingleSelect::captionColor(widget().backdrop)),
                                                .overflow = ui::TextOverflow::ellipsis,
                                                .maxLines = 1})},
              }),
          })};
          // Pushed after the picture and count, so the time-limit badge is painted over them in
          // the stack's top left corner.
          if (!gadget.expire_time.empty()) {
            layers.push_back(ui::make<ui::Positioned>({
                .left = 0,
                .top = 0,
                .child = ui::make<ui::Container>({
                    .padding = ui::EdgeInsets{4, 1, 4, 1},
                    .decoration =
                        ui::BoxDecoration{
                            .color = colors.white70,
                            .borderRadius =
                                ui::BorderRadius::only({.topLeft = ui::Radius::circular(8),
                                                        .bottomRight = ui::Radius::circular(8)}),
                        },
                    .child = ui::make<ui::Text>(
                        "限时送出", ui::TextArgs{.style = NMBTextStyles::p7(colors.redDeep)}),
                }),
            }));
          }
          // Selection goes by position, so if the same gadget is listed twice only the tapped cell
          // is marked.
          return ui::make<SingleSelect>({
              .child = ui::make<ui::Stack>({.children = std::move(layers)}),
              .selected = selectedIndex_ == static_cast<std::size_t>(index),
              .onTap = whileMounted([this, index] { select(static_cast<std::size_t>(index)); }),
          });
        },
        .separatorBuilder = [](ui::BuildContext&, int) -> ui::WidgetPtr {
          return ui::make<ui::SizedBox>({.width = 10});
        },
        .itemCount = static_cast<int>(gadgets_.size()),
    });
  }

  // Tapping the cell already selected reports it to the host again.
  void select(std::size_t index) {
    if (index >= gadgets_.size()) return;
    setState([&] {
      selectedIndex_ = index;
      selected_ = gadgets_[index];
    });
    if (widget().onSelected) widget().onSelected(gadgets_[index]);
  }

  // Only the text line with its arrow reacts to a tap; the picture above it lies outside the
  // detector. Without a MediaQuery the arrow image is loaded for a pixel ratio of 1.
  ui::WidgetPtr emptyView(ui::BuildContext& context, const NMBColors& colors) {
    const double ratio =
        ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
    const auto& backdrop = widget().backdrop;
    const ui::Color caption = backdrop ? readableOn(colors.neutral9, *backdrop) : colors.neutral9;
    return ui::make<ui::Center>({
        .child = ui::make<ui::Column>({
            .mainAxisSize = ui::MainAxisSize::min,
            .children =
                {ui::make<ui::Image>(
                     {.image = std::make_shared<ui::AssetImage>("assets/images/ic_empty.png")}),
                 ui::make<ui::GestureDetector>({
                     .onTap =
                         [this] {
                           if (widget().onEmptyTap) widget().onEmptyTap();
                         },
                     .child = ui::Text::rich(std::make_shared<ui::TextSpan>(ui::TextSpan::Args{
                         .children = {std::make_shared<ui::TextSpan>("这里空空如也，去礼品店逛逛 ",
                                                                     NMBTextStyles::p5(caption)),
                                      std::make_shared<ui::WidgetSpan>(ui::WidgetSpan::Args{
                                          .child = ui::make<ui::Image>(
                                              {.image = ImageLoader::loadLocalImage(
                                                   "ic_arrow_forward_xs", ratio),
                                               .width = 10,
                                               .height = 10,
                                               .color = caption}),
                                          .alignment = ui::PlaceholderAlignment::middle,
                                      })},
                     })),
                 })},
        }),
    });
  }

  std::shared_ptr<ui::ScrollController> scroll_;
  ui::ListenerHandle scrollListener_;
  std::shared_ptr<ui::GlobalKey<>> descKey_ = std::make_shared<ui::GlobalKey<>>();
  std::optional<NMBGadget> selected_;
  // Minus one becomes the largest size_t, which matches no cell, so nothing is marked before the
  // first selection.
  std::size_t selectedIndex_ = static_cast<std::size_t>(-1);
  std::optional<NMBBackpack> lastPage_;
  std::vector<NMBGadget> gadgets_;
  std::int64_t nextStart_ = 0;
  bool hasMore_ = false;
  bool loaded_ = false;
  bool inFlight_ = false;
};

// Null when the key has no mounted state or belongs to another kind of widget; the three lookups
// below then return nullopt.
GadgetDetailState* bagStateOf(const ui::GlobalKey<>& key) {
  return dynamic_cast<GadgetDetailState*>(key.currentStateBase());
}

}  // namespace

std::unique_ptr<ui::StateBase> GadgetDetailContent::createState() const {
  return std::make_unique<GadgetDetailState>();
}

std::optional<NMBGadget> GadgetDetailContent::selectedOf(const ui::GlobalKey<>& key) {
  auto* state = bagStateOf(key);
  return state ? state->selected() : std::nullopt;
}

// Gives the page applied last, not the whole list: after a second page it holds only that page's
// gadgets.
std::optional<NMBBackpack> GadgetDetailContent::lastPageOf(const ui::GlobalKey<>& key) {
  auto* state = bagStateOf(key);
  return state ? state->lastPage() : std::nullopt;
}

std::optional<std::string> GadgetDetailContent::messageOf(const ui::GlobalKey<>& key) {
  auto* state = bagStateOf(key);
  return state ? state->message() : std::nullopt;
}

}  // namespace app
