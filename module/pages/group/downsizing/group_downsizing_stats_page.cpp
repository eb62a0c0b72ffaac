/*
 * Loads the result of a group's member scan and shows it as a ring, a status line and a lazy list
 * of rows, with a link that asks for a new scan. The state reads the group id from the route,
 * fetches the statistics into stats_ and rebuilds from them. A new scan is a POST which, once it
 * succeeds, is followed by a fresh load. Both requests share busy_, so it has to be cleared when a
 * request ends while the state lives, or later requests would be ignored.
 */
#include "module/pages/group/downsizing/group_downsizing_stats_page.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/main/app_globals.hpp"
#include "module/pages/group/downsizing/downsizing_api.hpp"
#include "module/pages/group/downsizing/gradient_circular_progress_route.hpp"
#include "module/pages/group/downsizing/group_downsizing_stats_item_widget.hpp"
#include "module/pages/group/downsizing/nmb_group_downsizing_stats.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/services/nmb_toast_manager.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/widgets/navbar/nav_bar_scope.hpp"
#include "module/widgets/navbar/nav_bar_widget.hpp"
#include "module/widgets/text/shrunk_line.hpp"
#include "platform/runtime/uri.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/scrolling/sliver_to_box_adapter.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

namespace {

using ui::make;
using ui::WidgetPtr;

WidgetPtr statsGap(double height) { return make<ui::SizedBox>({.height = height}); }

WidgetPtr hostIcon(const char* name, double side, ui::Color color) {
  return make<ui::Image>(
      {.image = ImageLoader::loadLocalImage(name), .width = side, .height = side, .color = color});
}

// The room for the count inside the ring: its inner circle, less a margin.
constexpr double kRingTextWidth =
    GradientCircularProgressRoute::kSize - 2 * GradientCircularProgressRoute::kStrokeWidth - 16;
// The count shrinks down to this size before it is cut.
constexpr double kRingTextMinSize = 13;

// The page id is wrapped in std::string so that the path is joined as strings.
std::string helpPageUrl() {
  return runtime::Uri::https(settings::kMobileWebHost,
                             "/page2/" + std::string(settings::kDownsizingHelpPageId))
      .toString();
}

// Holds the loaded statistics and the one request that may be running. The coroutines below keep a
// plain pointer to this object, so after each co_await they check that it still exists before they
// touch a member.
class GroupDownsizingStatsPageState final : public ui::State<GroupDownsizingStatsPage> {
 public:
  void didChangeDependencies() override {
    // Dependencies can change more than once. Loaded statistics are kept, a load that still runs
    // is not doubled because loadStats checks busy_, and after a failed load the next change tries
    // again.
    if (stats_) return;
    groupID_ = downsizing::groupIdOf(routeUriOf(context()));
    // Without a group id there is no address to ask, so nothing is requested and the page stays
    // without content.
    if (!groupID_.empty()) loadStats();
  }

  WidgetPtr build(ui::BuildContext& context) override {
    const NMBColors& colors = NMBColors::current(context);
    ui::WidgetList slivers;
    // Until the first load succeeds the scroll view has no slivers, and only the navigation bar
    // and the background show.
    if (stats_) {
      slivers.push_back(make<ui::SliverPadding>({
          .padding = ui::EdgeInsets::only({.left = 15, .top = 15, .right = 15, .bottom = 45}),
          .sliver = buildContent(colors, *stats_),
      }));
    }
    return make<NavBarScope>({
        .child = make<ui::Container>({
            .color = colors.neutral9,
            .child = make<ui::Column>(
                {.children =
                     {
                         navBar(colors),
                         make<ui::Expanded>({.child = make<ui::CustomScrollView>(
                                                 {.slivers = std::move(slivers)})}),
                     }}),
        }),
    });
  }

 private:
  WidgetPtr navBar(const NMBColors& colors) {
    return make<NavBarWidget>({
        .title = GroupDownsizingStatsPage::kTitle,
        .titleWidget = make<ui::Row>({
            .mainAxisSize = ui::MainAxisSize::min,
            .children = {make<ui::Text>(GroupDownsizingStatsPage::kTitle,
                                        ui::TextArgs{.style = NMBTextStyles::h3()}),
                         make<ui::SizedBox>({.width = 4}),
                         make<ui::GestureDetector>({
                             .onTap = [] { URLRouter::routeURL(helpPageUrl()).then([](bool) {}); },
                             .behavior = ui::HitTestBehavior::opaque,
                             .child = hostIcon("ic_tips_s", 16, colors.neutral5),
                         })},
        }),
        .showSeparator = false,
    });
  }

  // The rows as a lazy list: the fixed rows on top, each stats item with the gap under it, then
  // the link. Items are built only as they scroll into view. Rows keep their natural width,
  // centred, as in a column.
  WidgetPtr buildContent(const NMBColors& colors, const NMBGroupDownsizingStats& stats) {
    ui::WidgetList head;
    head.push_back(make<ui::Padding>({
        .padding = ui::EdgeInsets::symmetric(10, 0),
        .child = make<ui::Text>(
            "小组活跃成员是小组能量的重要来源，适当优化成员席位，移出沉睡成员和多次违规成员，"
            "可以有效提升小组的活跃成员占比，促进小组健康发展。",
            ui::TextArgs{.style = NMBTextStyles::p5(colors.neutral4), .maxLines = 10}),
    }));
    head.push_back(statsGap(30));
    head.push_back(buildRing(colors, stats));
    head.push_back(statsGap(15));
    head.push_back(buildStatusRow(colors, stats));
    head.push_back(statsGap(15));
    // The link is built here rather than in the builder, which therefore needs no reference to
    // colors after this call has returned.
    auto tail = make<ui::Column>({.children = {statsGap(30), buildIgnoredLink(colors)}});
    // The builder runs after this method returns, and a reload replaces stats_, so it owns a copy
    // of the items. The shared pointer keeps copies of the callback cheap.
    auto items = std::make_shared<const std::vector<NMBGroupDownsizingStatsItem>>(stats.items);
    // Read before head is moved from below.
    const std::size_t fixed = head.size();
    // The list takes its row count as an int, hence the upper bound. With six fixed rows and three
    // items the total is 6 + 3 + 1 = 10: indexes 0 to 5 are the fixed rows, 6 to 8 the items 0 to
    // 2, and 9 the link.
    const std::size_t total = std::min<std::size_t>(
        fixed + items->size() + 1, static_cast<std::size_t>(std::numeric_limits<int>::max()));
    auto rows = std::make_shared<const ui::WidgetList>(std::move(head));
    return ui::SliverList::builder(
        [rows, items, tail, groupID = groupID_, total](ui::BuildContext&, int i) -> WidgetPtr {
          // A null row stands for an index outside the list; the check also keeps the item lookup
          // below within its bounds.
          if (i < 0 || static_cast<std::size_t>(i) >= total) return nullptr;
          const auto index = static_cast<std::size_t>(i);
          WidgetPtr row;
          if (index < rows->size()) {
            row = (*rows)[index];
          } else if (index + 1 == total) {
            // The last index is tested before the items, so the link closes the list even if the
            // total was cut to the int limit.
            row = tail;
          } else {
            row = make<ui::Column>(
                {.children = {make<GroupDownsizingStatsItemWidget>(
                                  {.item = (*items)[index - rows->size()], .groupID = groupID}),
                              statsGap(10)}});
          }
          return make<ui::Center>({.child = row});
        },
        static_cast<int>(total));
  }

  // One flag, isScanning, picks both the ring's mode and the text over it, so the two cannot
  // disagree. A finished scan with scan_number 128 reads "128人".
  WidgetPtr buildRing(const NMBColors& colors, const NMBGroupDownsizingStats& stats) {
    // The colour is left open here because each branch below fills in its own.
    const ui::TextStyle big{
        .color = std::nullopt, .fontSize = 25, .fontWeight = ui::FontWeight::w500};
    WidgetPtr center;
    if (stats.isScanning()) {
      center = make<ui::Text>(
          "正在扫描", ui::TextArgs{.style = big.copyWith({.color = colors.orangeBright70})});
    } else {
      center = make<ui::Column>({
          .mainAxisSize = ui::MainAxisSize::min,
          .children = {make<ui::Text>("共扫描到",
                                      ui::TextArgs{.style = NMBTextStyles::h4(colors.neutral4)}),
                       statsGap(4),
                       make<ui::SizedBox>({
                           .width = kRingTextWidth,
                           .child =
                               shrunkLine(std::to_string(stats.scan_number) + "人",
                                          big.copyWith({.color = colors.red}), kRingTextMinSize),
                       })},
      });
    }
    // The height is fixed to the ring's size, so the rows below stay in place when the text in the
    // middle changes.
    return make<ui::SizedBox>({
        .height = GradientCircularProgressRoute::kSize,
        .child = make<ui::Stack>({
            .alignment = ui::Alignment::center(),
            .children = {make<GradientCircularProgressRoute>({.isScanning = stats.isScanning()}),
                         center},
        }),
    });
  }

  WidgetPtr buildStatusRow(const NMBColors& colors, const NMBGroupDownsizingStats& stats) {
    // The status is a single string, so a scan cannot be running and ready at once: the orange
    // text and the link below never appear together.
    const bool ready = stats.canRequestUpdate();
    const ui::Color textColor = stats.isScanning() ? colors.orange : colors.neutral5;
    // When the link follows, a comma joins the server's text to it. The text is flexible, so a
    // long one gives way to the link instead of pushing it out of the row.
    ui::WidgetList children = {make<ui::Flexible>(
        {.child = make<ui::Text>(stats.scan_text + (ready ? "，" : ""),
                                 ui::TextArgs{.style = NMBTextStyles::p5(textColor)})})};
    if (ready) {
      children.push_back(make<ui::GestureDetector>({
          .onTap = [this] { requestUpdate(); },
          .behavior = ui::HitTestBehavior::opaque,
          .child = make<ui::Row>({
              .mainAxisSize = ui::MainAxisSize::min,
              .children = {hostIcon("ic_retry_s", 16, colors.orange),
                           make<ui::SizedBox>({.width = 4}),
                           make<ui::Text>("重新扫描",
                                          ui::TextArgs{.style = NMBTextStyles::p5(colors.orange)})},
          }),
      }));
    }
    return make<ui::Row>(
        {.mainAxisAlignment = ui::MainAxisAlignment::center, .children = std::move(children)});
  }

  // The tap callback holds its own copy of the group id and so does not depend on this state.
  WidgetPtr buildIgnoredLink(const NMBColors& colors) {
    return make<ui::GestureDetector>({
        .onTap =
            [groupID = groupID_] {
              URLRouter::routeURL(downsizing::inactiveMemberLink(
                                      groupID, "ignored", GroupDownsizingStatsPage::kIgnoredTitle),
                                  true)
                  .then([](bool) {});
            },
        .behavior = ui::HitTestBehavior::opaque,
        .child = make<ui::Row>({
            .mainAxisAlignment = ui::MainAxisAlignment::center,
            .children = {make<ui::Text>("已标记为忽略的沉睡成员",
                                        ui::TextArgs{.style = NMBTextStyles::p5(colors.neutral4)}),
                         make<ui::SizedBox>({.width = 4}),
                         hostIcon("ic_arrow_forward_xs", 10, colors.overlay50)},
        }),
    });
  }

  // One statistics or scan request at a time: a second one while one runs is ignored.
  runtime::Future<void> loadStats() {
    if (busy_) co_return;
    busy_ = true;
    // Taken before the wait, since afterwards the state may no longer exist to be asked for it.
    const auto alive = aliveToken();
    const runtime::Json reply =
        co_await requestGuarded(NMBHttpClient::getRequest(downsizing::apiUrl(groupID_, "stats")));
    // This must come before busy_ is written: the page may have been closed during the wait.
    if (downsizing::isGone(alive)) co_return;
    // Cleared before the reply is parsed, so that a reply which fromJson rejects does not block
    // later requests.
    busy_ = false;
    if (const runtime::Json* data = downsizing::dataOf(reply)) {
      auto stats = NMBGroupDownsizingStats::fromJson(*data);
      // setState needs a mounted state, so the result is dropped otherwise.
      if (!mounted()) co_return;
      setState([&] { stats_ = std::move(stats); });
    } else if (const runtime::Json* error = downsizing::errorOf(reply)) {
      // After an error stats_ keeps its earlier value, and the page goes on showing the last good
      // result.
      downsizing::showLocalizedMessage(*error);
    }
  }

  runtime::Future<void> requestUpdate() {
    if (busy_) co_return;
    busy_ = true;
    const auto alive = aliveToken();
    const runtime::Json reply =
        co_await requestGuarded(NMBHttpClient::postRequest(downsizing::apiUrl(groupID_, "scan")));
    if (downsizing::isGone(alive)) co_return;
    // This must precede the call of loadStats below, which returns at once while busy_ is set.
    busy_ = false;
    if (downsizing::dataOf(reply) != nullptr) {
      NMBToastManager::showSuccess("操作成功");
      // The POST reply itself is not used for display; the reload brings the scan's new state and
      // with it the ring, the text and the link.
      co_await loadStats();
    } else if (const runtime::Json* error = downsizing::errorOf(reply)) {
      downsizing::showLocalizedMessage(*error);
    }
  }

  // The reply, with the busy flag cleared first when the request itself fails.
  runtime::Future<runtime::Json> requestGuarded(runtime::Future<runtime::Json> request) {
    // The failure path needs its own token, because the exception skips the callers' checks.
    const auto alive = aliveToken();
    try {
      co_return co_await request;
    } catch (...) {
      if (!downsizing::isGone(alive)) busy_ = false;
      // Thrown on so that the caller stops here too and does not go on without a reply.
      throw;
    }
  }

  // Empty until didChangeDependencies reads the route.
  std::string groupID_;
  // Shared by loadStats and requestUpdate, so a load also holds back a new scan.
  bool busy_ = false;
  // None until the first load succeeds; from then on it is only replaced, not emptied.
  std::optional<NMBGroupDownsizingStats> stats_;
};

}  // namespace

// Each state starts without statistics and loads its own.
std::unique_ptr<ui::StateBase> GroupDownsizingStatsPage::createState() const {
  return std::make_unique<GroupDownsizingStatsPageState>();
}

}  // namespace app
