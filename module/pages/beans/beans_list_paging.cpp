#include "module/pages/beans/beans_list_paging.hpp"

#include <limits>
#include <string>
#include <utility>

#include "module/services/nmb_toast_manager.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/refresh/load_on_if_end_in_reach.hpp"
#include "platform/ui/scrolling/sliver_to_box_adapter.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/repaint_boundary.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app::beans_list {

PageStep stepAfter(std::int64_t offset, std::int64_t count, std::int64_t total, bool nonEmpty) {
  if (count <= 0) return {offset, false};
  const std::int64_t next = offset > std::numeric_limits<std::int64_t>::max() - count
                                ? std::numeric_limits<std::int64_t>::max()
                                : offset + count;
  return {next, next < total && nonEmpty};
}

void toastLocalizedMessage(const runtime::Json& error) {
  if (!error.is_object()) return;
  const auto message = error.find("localized_message");
  if (message == error.end() || !message->is_string()) return;
  NMBToastManager::showInfo(message->get<std::string>());
}

void finishApplied(refresh::RefreshController& refresh, ui::ScrollController* scroll,
                   bool fromFooter, bool hasMore) {
  if (fromFooter) {
    // Forced at the end: a load that the list asked for by itself (loadOnIfEndInReach) ran
    // without the footer, which must still show the end.
    refresh.finishLoad(
        hasMore ? refresh::IndicatorResult::success : refresh::IndicatorResult::noMore, !hasMore);
  } else {
    refresh.finishRefresh(refresh::IndicatorResult::success);
    // A list that the first page completes must not load more: the footer says so at once.
    if (hasMore) {
      refresh.resetFooter();
    } else {
      refresh.finishLoad(refresh::IndicatorResult::noMore, true);
    }
  }
  // Only a list laid out once has a position to settle; two views on one controller are left.
  if (scroll != nullptr && scroll->positions().size() == 1) stopScrollingIfBouncing(*scroll);
}

void loadOnIfEndInReach(std::shared_ptr<refresh::RefreshController> refresh,
                        std::shared_ptr<ui::ScrollController> scroll, std::function<void()> load) {
  app::loadOnIfEndInReach(std::move(scroll),
                          [refresh = std::move(refresh), load = std::move(load)] {
                            if (refresh->headerState().mode != refresh::IndicatorMode::inactive ||
                                refresh->footerState().mode != refresh::IndicatorMode::inactive) {
                              return;
                            }
                            load();
                          });
}

void loadMoreIfAny(refresh::RefreshController& refresh, bool hasMore, ShownList& shown,
                   const std::function<void()>& load) {
  const bool retry = std::exchange(shown.retrying, false);
  // A refresh is out: the list that it brings decides what comes after it (a short list moves
  // its end into reach as the pulled header goes back).
  if (refresh.headerState().mode == refresh::IndicatorMode::processing) {
    refresh.finishLoad(refresh::IndicatorResult::success);
    return;
  }
  if (shown.loadFailed && !retry) {
    refresh.finishLoad(refresh::IndicatorResult::fail);
    return;
  }
  if (!hasMore) {
    refresh.finishLoad(refresh::IndicatorResult::noMore);
    return;
  }
  load();
}

bool takeBack(ShownList& shown, int& tab, std::int64_t& start, bool footerFailed) {
  const bool tabTakenBack = tab != shown.tab;
  tab = shown.tab;
  start = shown.nextStart;
  shown.loadFailed = footerFailed;
  shown.tabTakenBack = shown.tabTakenBack || tabTakenBack;
  return tabTakenBack;
}

bool finishRejected(refresh::RefreshController& refresh, bool fromFooter) {
  // The footer stays ready: it loads again on a tap or as the list moves towards its end, never
  // by itself, so a failing server is not asked again and again.
  if (fromFooter) {
    refresh.finishLoad(refresh::IndicatorResult::fail);
    return true;
  }
  refresh.finishRefresh(refresh::IndicatorResult::fail);
  // A load of the footer that this refresh made stale would wait for ever.
  if (refresh.footerState().mode == refresh::IndicatorMode::processing) {
    refresh.finishLoad(refresh::IndicatorResult::fail);
    return true;
  }
  return false;
}

ui::WidgetPtr PinnedTabBarDelegate::build(ui::BuildContext&, double, bool) const {
  // The bar stays put while the list scrolls under it: its own layer keeps its picture (with
  // the blurred shadow of the selected tab) from being drawn again on every frame.
  return ui::make<ui::RepaintBoundary>({.child = ui::SizedBox::expand(child_)});
}

ui::WidgetPtr buildTabBar(ui::BuildContext& context, const std::vector<TabData>& tabs,
                          int selectIndex, const std::function<void(int)>& onTabChanged,
                          std::int64_t total) {
  const NMBColors& colors = NMBColors::current(context);
  return ui::make<ui::Container>({
      .padding = ui::EdgeInsets::symmetric(15, 12),
      .color = colors.neutral9,
      .child = ui::make<ui::Row>({
          .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
          .children =
              {
                  ui::make<ui::Text>(std::to_string(total) + "条记录",
                                     ui::TextArgs{.style = NMBTextStyles::h5(colors.neutral1)}),
                  TextTab::nimbo(context, tabs, onTabChanged, selectIndex),
              },
      }),
  });
}

ui::WidgetPtr buildEmptySliver(ui::BuildContext& context) {
  const NMBColors& colors = NMBColors::current(context);
  return ui::make<ui::SliverFillRemaining>({
      .hasScrollBody = false,
      .child = ui::make<ui::Center>(
          {.child = ui::make<ui::Text>("暂无更多内容",
                                       ui::TextArgs{.style = NMBTextStyles::p4(colors.neutral4)})}),
  });
}

}  // namespace app::beans_list
