/*
 * Shows the fish of the user's pond as a three-column grid over a full-page picture. Each
 * dependency change reads the query from the route's URI, requests the pond with it and, on a
 * reply, swaps the stored JSON entries inside `setState`. The build then hands the grid a snapshot
 * of those entries, and each cell decodes its own entry only when it is built. The top offset is
 * fixed in `initState`, before the first build, and places both the title and the back button.
 */
#include "module/pages/group/fish/mine_fish_page.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "module/main/app_globals.hpp"
#include "module/pages/beans/beans_api.hpp"
#include "module/pages/group/fish/fishes.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "module/widgets/navbar/nav_bar_utils.hpp"
#include "module/widgets/text/shrunk_line.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/runtime/uri.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_grid.hpp"
#include "platform/ui/scrolling/sliver_grid_delegate.hpp"
#include "platform/ui/scrolling/sliver_to_box_adapter.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

namespace {

using ui::make;
using ui::WidgetPtr;

const ui::Color kFishWhite(0xFFFFFFFF);
// The amount shrinks down to the kit's smallest text size before it is cut.
constexpr double kAmountMinSize = 9;

// Holds the entries as undecoded JSON, so accepting a reply checks only the outer shape and the
// work of reading an entry falls to its cell.
class MineFishPageState final : public ui::State<MineFishPage> {
 public:
  // Read once per state: a bar height that changes while the page is open is not picked up.
  void initState() override { topOffset_ = NavBarUtils::getNavBarSize().height; }

  // Every run loads again (a theme change too); nothing is kept between visits.
  void didChangeDependencies() override {
    // Cleared first so that a route URI that does not parse leads to a request without parameters,
    // not to one with the query of an earlier run.
    query_ = runtime::QueryParameters();
    if (const auto uri = runtime::Uri::tryParse(routeUriOf(context()))) {
      query_ = uri->queryParameters();
    }
    // Entries already on screen stay there until the reply is handled, since nothing resets
    // `owned_` here.
    loadOwnerMine();
  }

  // The title scrolls away with the grid because it is a sliver of the same view. Its first spacer
  // clears the navigation bar: with a bar of 44 the title starts at 54.
  WidgetPtr build(ui::BuildContext& context) override {
    const NMBColors& colors = NMBColors::current(context);
    // The grid is a sliver of the page's own scroll view: a long pond costs only the cells on
    // screen (a grid that wraps its content would build them all).
    auto
        content =
            make<ui::CustomScrollView>(
                {
                    .slivers =
                        {
                            make<ui::SliverToBoxAdapter>(
                                make<ui::Column>(
                                    {
                                        .children = {make<ui::SizedBox>(
                                                         {.height = topOffset_ + 10}),
                                                     make<ui::Text>(
                                                         "我摸的鱼", ui::TextArgs{.style =
                                                                                      ui::TextStyle{
                                                                                          .color = kFishWhite, .fontSize = 17}}),
                                                     make<ui::SizedBox>({.height = 50})},
                                    })),
                            make<ui::SliverPadding>({.padding = ui::EdgeInsets::symmetric(30, 0),
                                                     .sliver = buildOwnerFishContent()}),
                            make<ui::SliverToBoxAdapter>(make<ui::SizedBox>({.height = 30})),
                        },
                });
    // The 24 icon with 10 of padding on each side makes 44, exactly the box that `Positioned`
    // gives the button below. Change one of these sizes and the others have to follow.
    auto back = make<NMBButton>({
        .onPressed = [] { URLRouter::closePage(true); },
        .padding = ui::EdgeInsets::all(10),
        .child = make<ui::Image>({.image = ImageLoader::loadLocalImage("ic_arrow_back"),
                                  .width = 24.0,
                                  .height = 24.0,
                                  .color = kFishWhite}),
    });
    // Stack order matters: the picture comes first, the scrolling content over it, and the back
    // button last, so that it is painted above the content and receives its taps. Being outside
    // the scroll view, the button also stays in place while the title moves.
    return make<ui::Container>({
        .color = colors.pageBackground,
        .child = make<ui::Stack>({
            .fit = ui::StackFit::expand,
            .children = {
                make<ui::Stack>({
                    .fit = ui::StackFit::expand,
                    .children = {ui::Image::asset(MineFishPage::kBackground,
                                                  {.fit = ui::BoxFit::cover}),
                                 content},
                }),
                make<ui::Positioned>({
                    .left = 0.0,
                    .top = topOffset_,
                    .child = make<ui::SizedBox>({.width = 44, .height = 44, .child = back}),
                }),
            },
        }),
    });
  }

 private:
  // Copies the entries into a shared constant vector that the cell builder owns. The grid may call
  // the builder long after this method returns, and a later reply replaces `owned_`; the snapshot
  // keeps the count and the indexes in agreement.
  WidgetPtr buildOwnerFishContent() {
    auto owned = std::make_shared<const std::vector<runtime::Json>>(owned_);
    // The grid counts in `int`, so a larger size is capped at the greatest `int` instead of being
    // cast to a wrong or negative number.
    const int count = static_cast<int>(std::min<std::size_t>(
        owned->size(), static_cast<std::size_t>(std::numeric_limits<int>::max())));
    // The aspect ratio is width over height, so 0.5 makes a cell twice as tall as wide. A grid 330
    // wide loses 2 x 25 to the gaps, leaving 280, so each cell is about 93 wide and 187 tall.
    return ui::SliverGrid::builder(
        std::make_shared<ui::SliverGridDelegateWithFixedCrossAxisCount>(
            ui::SliverGridDelegateWithFixedCrossAxisCount::Args{.crossAxisCount = 3,
                                                                .mainAxisSpacing = 23,
                                                                .crossAxisSpacing = 25,
                                                                .childAspectRatio = 0.5}),
        [owned](ui::BuildContext&, int i) -> WidgetPtr {
          // Read as it is built: an entry that cannot be read fails its cell only.
          const Fishes entry = Fishes::fromJson(owned->at(static_cast<std::size_t>(i)));
          // The text and the gap take their own height first and the picture fills the rest of the
          // cell; `fill` stretches it to that shape without keeping its proportions.
          return make<ui::Column>(
              {.children = {
                   make<ui::Expanded>({.child = make<ui::Image>({
                                           .image = ImageLoader::load(entry.fish.scoredIconUrl),
                                           .fit = ui::BoxFit::fill,
                                       })}),
                   make<ui::SizedBox>({.height = 7}),
                   // One line under the picture: a long amount shrinks rather than wrap and
                   // squeeze the picture.
                   shrunkLine("X" + std::to_string(entry.amount),
                              ui::TextStyle{.color = kFishWhite, .fontSize = 19}, kAmountMinSize),
               }});
        },
        count);
  }

  // A failure of the reading reaches the zone's handler (a crash report); a reply after the page
  // closed is dropped.
  void loadOwnerMine() {
    requestPond().then(whileMounted([this](const runtime::Json& reply) { handleReply(reply); }));
  }

  // The pond with the page URL's query as parameters (the path ends in "/").
  runtime::Future<runtime::Json> requestPond() const {
    return NMBHttpClient::getRequest(beansApiUrl({"tidewisper", "fishpond", ""}),
                                     beansRequestParams(query_));
  }

  // A non-null "data" wins even if "error" is there too. A null "data" counts as missing, and a
  // reply with neither part leaves the page as it was.
  void handleReply(const runtime::Json& reply) {
    if (auto data = reply.find("data"); data != reply.end() && !data->is_null()) {
      const runtime::Json& object = runtime::json::asObject(*data, "\"data\" of the fish pond");
      // Filled apart from `owned_`, so a read that fails midway leaves the displayed entries
      // untouched.
      std::vector<runtime::Json> owned;
      // Without the list the local vector stays empty, and the grid is emptied rather than kept.
      if (const runtime::Json* list = runtime::json::optionalList(object, "owned_fishes")) {
        owned.assign(list->begin(), list->end());
      }
      // The callback takes the local vector by reference, so it has to run before `setState`
      // returns.
      setState([&] { owned_ = std::move(owned); });
    } else if (auto error = reply.find("error"); error != reply.end()) {
      NMBErrorHandler::handleError(*error);
    }
  }

  // Entries of the last accepted reply, in server order; empty until the first one arrives.
  std::vector<runtime::Json> owned_;
  runtime::QueryParameters query_;
  // The initial value is only a placeholder: `initState` overwrites it before a build can use it.
  double topOffset_ = 44;
};

}  // namespace

std::unique_ptr<ui::StateBase> MineFishPage::createState() const {
  return std::make_unique<MineFishPageState>();
}

}  // namespace app
