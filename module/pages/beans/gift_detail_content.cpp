/*
 * Shows the shop's items as a horizontal row of selectable cells, with the chosen item's
 * description filling the space above. The chosen index drives everything: a tap goes through
 * select(), which stores it, rebuilds and tells the owner, and build() derives both the
 * description and the highlighted cell from it. The owner can also pull the current item and
 * message through the page's global key. The message is not held here but read from the
 * description widget through a second key.
 */
#include "module/pages/beans/gift_detail_content.hpp"

#include "module/pages/beans/shop_detail_desc_widget.hpp"
#include "module/pages/beans/single_select.hpp"
#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/scrolling/bouncing_scroll_physics.hpp"
#include "platform/ui/scrolling/keep_alive.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

class GiftDetailState final : public ui::State<GiftDetailContent>,
                              public ui::AutomaticKeepAliveClientMixin {
 public:
  // The first item is chosen silently: onSelected is not called for it, so an owner that needs the
  // initial choice has to read selectedOf().
  void initState() override {
    if (!widget().shop.item_list.empty()) selected_ = 0;
  }
  // The keep-alive is given up as soon as the page leaves the tree, and again at the end of the
  // state, so it cannot outlast the page.
  void deactivate() override { releaseKeepAlive(); }
  void dispose() override { releaseKeepAlive(); }

  // Checks the index against the current list, because a rebuild may bring a shorter shop: with
  // index 4 kept and 3 items left this gives nullopt, and build() shows no description until the
  // next tap.
  std::optional<BeansShopItem> selectedItem() const {
    const auto& items = widget().shop.item_list;
    if (!selected_ || *selected_ >= items.size()) return std::nullopt;
    return items[*selected_];
  }
  std::optional<std::string> message() const { return ShopDetailDescWidget::messageOf(*descKey_); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // The mixin has to be told on each build; together with wantKeepAlive() this is what keeps the
    // page alive.
    buildKeepAlive(context);
    const auto item = selectedItem();
    ui::WidgetPtr description = ui::SizedBox::shrink();
    if (item) {
      // Each item gets the same key, so message() still finds the description after the selection
      // has changed.
      description = ui::make<ShopDetailDescWidget>({
          .key = descKey_,
          .expireTime = "",
          .defaultMsg = item->default_msg,
          .showPrice = false,
          .shopItem = *item,
          .backdrop = widget().backdrop,
      });
    }
    // The fixed parts take 12 + 60 + 12 = 84; in a page 300 high the description gets the other
    // 216. Expanded needs a bounded height from the parent.
    return ui::make<ui::Column>({
        .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
        .children = {ui::make<ui::Expanded>({.child = description}),
                     ui::make<ui::SizedBox>({.height = 12}),
                     ui::make<ui::SizedBox>({.height = 60, .child = shopList()}),
                     ui::make<ui::SizedBox>({.height = 12})},
    });
  }

 protected:
  bool wantKeepAlive() const override { return true; }

 private:
  ui::WidgetPtr shopList() {
    return ui::ListView::separated({
        .scrollDirection = ui::Axis::horizontal,
        .physics = std::make_shared<ui::BouncingScrollPhysics>(),
        .padding = ui::EdgeInsets::symmetric(16),
        .itemBuilder = [this](ui::BuildContext&, int index) -> ui::WidgetPtr {
          // The builder reads the shop from the current widget at call time, so cells built after
          // an update show the new items.
          const auto i = static_cast<std::size_t>(index);
          const BeansShopItem& item = widget().shop.item_list[i];
          auto picture = ui::make<ui::Align>({
              .alignment = ui::Alignment::bottomCenter(),
              .child = ui::make<ui::Column>({
                  .mainAxisSize = ui::MainAxisSize::min,
                  .children =
                      {ui::make<ui::Image>(
                           {.image = ImageLoader::load(item.icon_url), .width = 40, .height = 40}),
                       ui::make<ui::Row>({
                           .mainAxisAlignment = ui::MainAxisAlignment::center,
                           .children =
                               {ui::make<ui::Image>(
                                    {.image = std::make_shared<ui::AssetImage>(
                                         "assets/images/ic_beans_s.png"),
                                     .width = 10,
                                     .height = 10}),
                                // A 19-digit price ends in an ellipsis in the cell.
                                ui::make<ui::Flexible>(
                                    {.child = ui::make<ui::Text>(
                                         std::to_string(item.price),
                                         ui::TextArgs{
                                             .style = NMBTextStyles::p6(
                                                 SingleSelect::captionColor(widget().backdrop)),
                                             .overflow =
                                                 ui::TextOverflow::ellipsis,
                                             .maxLines =
                                                 1})})},
                       })},
              }),
          });
          // An empty selected_ equals no index, so then no cell is highlighted. The tap holds a
          // bare this, hence the whileMounted wrapper.
          return ui::make<SingleSelect>({
              .child = picture,
              .selected = selected_ == i,
              .onTap = whileMounted([this, i] { select(i); }),
          });
        },
        .separatorBuilder = [](ui::BuildContext&, int) -> ui::WidgetPtr {
          return ui::make<ui::SizedBox>({.width = 10});
        },
        .itemCount = static_cast<int>(widget().shop.item_list.size()),
    });
  }

  // The state changes before the owner hears of it, so a selectedOf() call inside onSelected
  // already gives the new item. Tapping the selected item again notifies again; an index past the
  // end does nothing.
  void select(std::size_t index) {
    const auto& items = widget().shop.item_list;
    if (index >= items.size()) return;
    setState([&] { selected_ = index; });
    if (widget().onSelected) widget().onSelected(items[index]);
  }

  // Made once per state: a fresh key in each build would throw the description's state away.
  std::shared_ptr<ui::GlobalKey<>> descKey_ = std::make_shared<ui::GlobalKey<>>();
  std::optional<std::size_t> selected_;
};

// Gives null both when the key has no state and when the state is of another type, so callers need
// a single check.
GiftDetailState* storeStateOf(const ui::GlobalKey<>& key) {
  return dynamic_cast<GiftDetailState*>(key.currentStateBase());
}

}  // namespace

std::unique_ptr<ui::StateBase> GiftDetailContent::createState() const {
  return std::make_unique<GiftDetailState>();
}

std::optional<BeansShopItem> GiftDetailContent::selectedOf(const ui::GlobalKey<>& key) {
  auto* state = storeStateOf(key);
  return state ? state->selectedItem() : std::nullopt;
}

std::optional<std::string> GiftDetailContent::messageOf(const ui::GlobalKey<>& key) {
  auto* state = storeStateOf(key);
  return state ? state->message() : std::nullopt;
}

}  // namespace app
