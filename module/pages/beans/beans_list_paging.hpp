#pragma once
// What the beans ledger and the gadget records share: paging by a reply's "start", "count" and
// "total", the error toast, the way each load ends its indicator, and the pinned tab bar.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "module/widgets/tab/text_tab.hpp"
#include "platform/refresh/refresh_controller.hpp"
#include "platform/runtime/json.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"
#include "platform/ui/scrolling/sliver_persistent_header.hpp"

namespace app::beans_list {

inline constexpr int kPageSize = 20;
// The most of a row that its trailing part (the ledger's amount, a record's time) takes, so a
// long one is cut rather than crush the title beside it.
inline constexpr double kTrailingShare = 0.45;
inline constexpr double kTabBarExtent = 52;

// Where the page after one asked from `offset` starts. A page that does not move forward (a
// "count" of 0 or less) ends the list rather than asking for the same entries again.
struct PageStep {
  std::int64_t nextStart = 0;
  bool hasMore = false;
};
PageStep stepAfter(std::int64_t offset, std::int64_t count, std::int64_t total, bool nonEmpty);

// The reply's "error" "localized_message" as an info toast (nothing when it has none).
void toastLocalizedMessage(const runtime::Json& error);

// Ends the load of a page that was applied: the footer's load with success or no more; a refresh
// (or the first load) ends and resets the footer so that it can load again, or, when that page
// completed the list, leaves the footer at no more. Then an overscroll bounce stops.
void finishApplied(refresh::RefreshController& refresh, ui::ScrollController* scroll,
                   bool fromFooter, bool hasMore);
// Ends the load of the latest request when nothing was applied (an error reply, an unreadable
// one, or one for another start or kind) instead of leaving the indicator turning for ever: a
// refresh fails; a load of the footer fails, so that the footer offers a retry rather than the
// end mark of a complete list. Answers whether a load of the footer failed so.
bool finishRejected(refresh::RefreshController& refresh, bool fromFooter);

// The list on screen, which a load that was not applied leaves as it is: the tab its entries
// belong to and the offset of the page after them, so that a failed refresh or tab change goes on
// from there (not from the failed page's offset), and whether the footer's last load failed.
struct ShownList {
  int tab = 0;
  std::int64_t nextStart = 0;
  bool loadFailed = false;
  // The footer's retry was tapped: the next load of the footer asks again.
  bool retrying = false;
  // A failed tab change was taken back: until the frame after, the tab bar's reports are of the
  // tab that failed (its animation ending), not of a new choice.
  bool tabTakenBack = false;
};

// After a load that was not applied, inside the page's setState: the shown list's tab and the
// offset after it come back, and the footer's failure is kept. True when a tab change was taken
// back (the tab bar's reports stay stale until the frame after).
bool takeBack(ShownList& shown, int& tab, std::int64_t& start, bool footerFailed);

// After a page was applied: while the list's end is in view (a page too short to fill it), `load`
// asks for the next page by itself as the footer would, unless a refresh or a load of the footer
// is out then.
void loadOnIfEndInReach(std::shared_ptr<refresh::RefreshController> refresh,
                        std::shared_ptr<ui::ScrollController> scroll, std::function<void()> load);

// The footer's load callback: loads the page at `start` while the list has more; a complete list
// only ends the footer's load. After a failed load only a tap on the footer's retry asks again,
// not every move of the list near its end.
void loadMoreIfAny(refresh::RefreshController& refresh, bool hasMore, ShownList& shown,
                   const std::function<void()>& load);

// The pinned tab bar's header: a fixed extent, the child stretched over it, rebuilt with every
// new delegate.
class PinnedTabBarDelegate final : public ui::SliverPersistentHeaderDelegate {
 public:
  explicit PinnedTabBarDelegate(ui::WidgetPtr child) : child_(std::move(child)) {}
  ui::WidgetPtr build(ui::BuildContext& context, double shrinkOffset,
                      bool overlapsContent) const override;
  double minExtent() const override { return kTabBarExtent; }
  double maxExtent() const override { return kTabBarExtent; }
  bool shouldRebuild(const ui::SliverPersistentHeaderDelegate&) const override { return true; }

 private:
  ui::WidgetPtr child_;
};

// The tab bar's content: the total followed by "条记录" at the left, the text tabs at the right.
ui::WidgetPtr buildTabBar(ui::BuildContext& context, const std::vector<TabData>& tabs,
                          int selectIndex, const std::function<void(int)>& onTabChanged,
                          std::int64_t total);

// "暂无更多内容" centred over the rest of the viewport.
ui::WidgetPtr buildEmptySliver(ui::BuildContext& context);

}  // namespace app::beans_list
