/*
 * Shows the browsing history page by page and lets the user delete chosen records or all of them.
 * Loads and deletes both work with nextStart_, so they are kept apart: a delete asked for while
 * the page is busy waits in pendingDelete_, and a load asked for during a delete waits in
 * loadAfterDelete_. Whatever ends an operation clears its flag first and then starts the waiting
 * work through runPendingDelete or finishDelete. The selection is keyed by row index and shared
 * with the list widget, so it is cleared whenever rows are removed.
 */
#include "module/pages/history/browsing_history_page.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <set>

#include "module/pages/history/history_cells.hpp"
#include "module/pages/history/history_time.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "module/widgets/check_list/check_list_view.hpp"
#include "module/widgets/navbar/nav_bar_scope.hpp"
#include "module/widgets/navbar/nav_bar_widget.hpp"
#include "module/widgets/refresh/nmb_refresh_footer.hpp"
#include "module/widgets/splash/toggle_action_button.hpp"
#include "platform/refresh/footer_locator.hpp"
#include "platform/refresh/refresh_view.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/scrolling/primary_scroll_controller.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/scrollbar.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/value_listenable_builder.hpp"

namespace app {

namespace {

using Rows = std::vector<std::shared_ptr<const BasicContent>>;

constexpr std::int64_t kPageSize = NMBBrowsingHistoryManager::kPageSize;

// The list and the count label take an int; a larger size stops at the greatest int instead of
// turning negative.
int clampedCount(std::size_t size) {
  return static_cast<int>(std::min<std::size_t>(size, std::numeric_limits<int>::max()));
}

}  // namespace

std::unique_ptr<ui::StateBase> BrowsingHistoryPage::createState() const {
  return std::make_unique<BrowsingHistoryPageState>();
}

void BrowsingHistoryPageState::initState() {
  // The page reports the end of each load itself.
  controller_ = std::make_shared<refresh::RefreshController>(false, true);
  // The first page is requested here and not by the footer, which is why the ends of loads are
  // forced on the controller later.
  loadNextPage(0);
}

void BrowsingHistoryPageState::didChangeDependencies() {
  // Looked up here because it depends on an ancestor, which initState may not do. It can be null,
  // and loadIfEndInReach then does nothing.
  scrollController_ = ui::PrimaryScrollController::maybeOf(context());
}

void BrowsingHistoryPageState::dispose() {
  // Ended before the controller is disposed, so that an answer arriving later finds the page gone
  // and does not touch the controller.
  lifetime_.end();
  controller_->dispose();
  ui::State<BrowsingHistoryPage>::dispose();
}

void BrowsingHistoryPageState::loadNextPage(std::int64_t start) {
  // A request during a load is dropped, not queued. The footer and loadIfEndInReach can both ask
  // for the same offset, and a second answer would append the same rows again.
  if (loading_) return;
  if (deleting_) {
    // The offset is not kept, because the running delete may lower nextStart_; finishDelete reads
    // it afresh.
    loadAfterDelete_ = true;
    return;
  }
  runtime::debugPrint(fmt::format("load next page start: {}", start));
  loading_ = true;
  // Rebuilds only if a failure was on show; the new build takes the retry tap away from the
  // footer.
  if (loadFailed_) setState([&] { loadFailed_ = false; });
  const auto alive = lifetime_.observer();
  manager_.getItems(start).onComplete(
      [this, alive, start](const HistoryArray* page, std::exception_ptr error) {
        // This check has to precede every use of a member: the page may have been destroyed while
        // the request ran.
        if (!alive.alive()) return;
        if (error) {
          // Ready for another attempt: the footer shows the failure (a tap on it loads again)
          // and loads again when the end of the list comes back into reach.
          setState([&] {
            loading_ = false;
            loadFailed_ = true;
          });
          // Forced: the page's own first load runs without the footer loading.
          controller_->finishLoad(refresh::IndicatorResult::fail, true);
          // Has to come after loading_ is cleared, or the delete would find the page busy and
          // queue itself again, and before the rethrow, which leaves this callback.
          runPendingDelete();
          std::rethrow_exception(error);
        }
        applyPage(start, *page);
        runPendingDelete();
      });
}

void BrowsingHistoryPageState::applyPage(std::int64_t start, HistoryArray page) {
  // A first page replaces the list, so no row precedes it. Otherwise updateTimeItems gets the last
  // row shown, to tell how the new page continues it. The raw pointer stays good because rows_ is
  // not changed until after that call.
  const BasicContent* previousLast = start != 0 && !rows_.empty() ? rows_.back().get() : nullptr;
  NMBBrowsingHistoryManager::updateTimeItems(previousLast, page);
  setState([&] {
    if (start == 0) {
      rows_.clear();
      // The selection named rows that are gone.
      clearSelection();
    }
    total_ = page.total;
    // Moves on by the page size and not by the rows received, since rows_ also holds day headers
    // that are no records. Near the greatest 64-bit value it stops there instead of overflowing.
    nextStart_ = start <= std::numeric_limits<std::int64_t>::max() - kPageSize
                     ? start + kPageSize
                     : std::numeric_limits<std::int64_t>::max();
    rows_.insert(rows_.end(), page.items.begin(), page.items.end());
    // An empty page ends the list, and so does a known total below the next offset. If the page
    // size were 20, a load from 40 would make nextStart_ 60: a total of 59 ends the list, while 60
    // allows one more load. A total of 0 counts as unknown, so then only an empty page ends it.
    hasMore_ = !(page.items.empty() || (total_ != 0 && total_ < nextStart_));
    loading_ = false;
  });
  // Forced: the page's own first load runs without the footer loading, and its "no more" must
  // reach the footer all the same.
  controller_->finishLoad(
      hasMore_ ? refresh::IndicatorResult::success : refresh::IndicatorResult::noMore, true);
  // A page too short to fill the view leaves nothing to scroll towards the footer.
  loadIfEndInReach();
}

void BrowsingHistoryPageState::clearSelection() {
  // Emptied in place and not replaced, because the list widget holds this same object.
  selected_->clear();
  selectedCount_->setValue(0);
}

void BrowsingHistoryPageState::didChangeSelectedItems() {
  // The keys are gathered first so that the map is not changed while it is being walked. With rows
  // 3 and 8 on and 5 off, 5 is erased and the size, 2, is the number chosen.
  std::vector<int> deselected;
  for (const auto& [index, on] : selected_->entries()) {
    if (!on) deselected.push_back(index);
  }
  for (int index : deselected) selected_->erase(index);
  runtime::debugPrint(fmt::format("共选择了 {} 个", selected_->size()));
  selectedCount_->setValue(clampedCount(selected_->size()));
}

void BrowsingHistoryPageState::toggleSelectMode() {
  setState([&] {
    selectMode_ = !selectMode_;
    // Cleared on the way in and on the way out, so a cancelled selection does not come back the
    // next time.
    clearSelection();
  });
}

void BrowsingHistoryPageState::deleteSelects() {
  if (busy()) {
    // A delete moves the host's offsets under a running load: it runs when the load is done.
    runtime::debugPrint("_deleteIds waits for the running load");
    // Only the kind of delete is kept. The selection is read when the delete runs, so rows ticked
    // in the meantime are included, and a later request replaces an earlier one.
    pendingDelete_ = PendingDelete::selected;
    return;
  }
  std::vector<std::string> ids;
  std::vector<std::string> types;
  std::set<std::size_t> indexes;
  for (const auto& [index, on] : selected_->entries()) {
    if (!on || index < 0 || static_cast<std::size_t>(index) >= rows_.size()) continue;
    const auto& row = rows_[static_cast<std::size_t>(index)];
    // Day headers sit among the rows but are not sent for deletion. They must not be counted
    // either, or nextStart_ would be lowered by more than the records removed.
    if (!row || dynamic_cast<const HistoryTime*>(row.get())) continue;
    ids.push_back(row->id);
    types.push_back(row->getType());
    indexes.insert(static_cast<std::size_t>(index));
  }
  if (ids.empty()) {
    setState([&] {
      clearSelection();
      selectMode_ = false;
    });
    return;
  }
  // Set without setState because build does not read it; it only holds back loads and further
  // deletes.
  deleting_ = true;
  const auto alive = lifetime_.observer();
  // Taken before ids is moved into the call, which leaves the vector without a dependable size.
  const auto count = static_cast<std::int64_t>(ids.size());
  manager_.deleteItems(std::move(ids), std::move(types))
      .onComplete([this, alive, count, indexes](const bool* deleted, std::exception_ptr error) {
        if (!alive.alive()) return;
        // Cleared on every outcome and before finishDelete, whose load would otherwise be put off
        // again.
        deleting_ = false;
        if (error) {
          finishDelete();
          std::rethrow_exception(error);
        }
        // A refusal leaves the rows, the selection and the select mode as they are, so the user
        // can press delete again.
        if (!*deleted) {
          runtime::debugPrint("_deleteIds failed");
        } else {
          // Exactly the rows that were sent: the selection may have grown since.
          setState([&] {
            Rows kept;
            kept.reserve(rows_.size());
            // The indexes still name the rows that were sent, because no page is loaded into rows_
            // while deleting_ is set.
            for (std::size_t i = 0; i < rows_.size(); ++i) {
              if (!indexes.count(i)) kept.push_back(rows_[i]);
            }
            // The day headers stay as they were, even one whose entries are all gone.
            rows_ = std::move(kept);
            // The records behind the deleted ones move up. With nextStart_ at 60 and 3 records
            // deleted, the next load starts at 57; starting at 60 would skip three.
            nextStart_ = std::max<std::int64_t>(0, nextStart_ - count);
            total_ -= count;
            // The remaining rows have new indexes, so old entries would now point at other
            // records.
            clearSelection();
            selectMode_ = false;
          });
          // This only schedules a check for after the frame. If finishDelete has started other
          // work by then, the check finds the page busy and gives up.
          loadIfEndInReach();
        }
        finishDelete();
      });
}

void BrowsingHistoryPageState::deleteAllAction() {
  NMBAlertManager::showCommonAlert(
      {
          ui::make<NMBAlertCancelAction>({.title = "取消"}),
          ui::make<NMBAlertDestructiveAction>({
              .title = "删除",
              .onPressed =
                  [this, alive = lifetime_.observer()] {
                    // The alert may still be open when the page is gone, so the answer is checked
                    // against the page's lifetime.
                    if (alive.alive()) deleteAllHistory();
                  },
          }),
      },
      context(), "确定清除全部浏览记录吗？");
}

void BrowsingHistoryPageState::deleteAllHistory() {
  if (busy()) {
    runtime::debugPrint("_deleteAll waits for the running load");
    // Queued after the user has confirmed, so it later runs without asking again.
    pendingDelete_ = PendingDelete::all;
    return;
  }
  deleting_ = true;
  const auto alive = lifetime_.observer();
  manager_.deleteAll().onComplete([this, alive](const bool* deleted, std::exception_ptr error) {
    if (!alive.alive()) return;
    deleting_ = false;
    if (error) {
      finishDelete();
      std::rethrow_exception(error);
    }
    runtime::debugPrint(fmt::format("_deleteAll {}", *deleted));
    // Unlike deleteSelects, this leaves select mode even when the host refuses; the rows are
    // emptied only on success.
    setState([&] {
      if (*deleted) {
        rows_.clear();
        // The next load then counts as a first page and replaces the list instead of extending it.
        nextStart_ = 0;
        total_ = 0;
      }
      clearSelection();
      selectMode_ = false;
    });
    if (*deleted) loadIfEndInReach();
    finishDelete();
  });
}

void BrowsingHistoryPageState::loadIfEndInReach() {
  // The footer loads on a scroll towards the end; a short page or a delete leaves the end in
  // reach without one, and an emptied list would otherwise stay blank, without the end mark.
  ui::SchedulerBinding::instance().addPostFrameCallback(
      [this, alive = lifetime_.observer()](runtime::Duration) {
        // Checked after layout, when the new rows have their extent. After a failed load nothing
        // is requested from here, so a failing request does not repeat by itself. A successful
        // load calls this method again, so pages keep coming until the end is out of reach or the
        // list is complete.
        if (!alive.alive() || !hasMore_ || busy() || loadFailed_) return;
        // position() stands for exactly one attached scroll view; with none or several there is no
        // single extent to read.
        if (!scrollController_ || scrollController_->positions().size() != 1) return;
        // Uses the footer's own trigger distance, so this check and a scroll start loading at the
        // same point. Without one the distance is 0, and the list must be at its very end.
        const auto reach = NMBRefreshFooter::settingsFor(refresh::IndicatorPosition::locator)
                               .infiniteOffset.value_or(0);
        if (scrollController_->position().extentAfter() <= reach) loadNextPage(nextStart_);
      });
}

void BrowsingHistoryPageState::finishDelete() {
  // A waiting delete goes before a waiting load, and loadAfterDelete_ stays set meanwhile: a load
  // started first would only make the delete wait again.
  if (runPendingDelete()) return;
  if (!loadAfterDelete_) return;
  loadAfterDelete_ = false;
  loadNextPage(nextStart_);
}

bool BrowsingHistoryPageState::runPendingDelete() {
  // Taken and cleared before the delete is called, because that call may queue itself again;
  // clearing afterwards would lose the request.
  const PendingDelete pending = pendingDelete_;
  pendingDelete_ = PendingDelete::none;
  switch (pending) {
    case PendingDelete::none:
      return false;
    case PendingDelete::selected:
      deleteSelects();
      break;
    case PendingDelete::all:
      deleteAllHistory();
      break;
  }
  return true;
}

ui::WidgetPtr BrowsingHistoryPageState::build(ui::BuildContext& context) {
  const auto& colors = NMBColors::current(context);
  ui::WidgetList body{ui::make<ui::Expanded>(buildList(context))};
  if (selectMode_) body.push_back(buildSelectPane(context));
  return ui::make<NavBarScope>(
      {
          .child =
              ui::make<ui::Column>(
                  {
                      .children =
                          {
                              ui::make<NavBarWidget>(
                                  {
                                      .title = "浏览历史",
                                      .showSeparator = false,
                                      .actions = {ui::
                                                      make<ToggleActionButton>({
                                                          .state = selectMode_ ? ToggleState::on
                                                                               : ToggleState::off,
                                                          .onTitle = "取消",
                                                          .offTitle = "清除",
                                                          .onPressed =
                                                              [this] { toggleSelectMode(); },
                                                      })},
                                  }),
                              ui::make<ui::Expanded>(
                                  ui::make<ui::Container>(
                                      {
                                          .color =
                                              colors.neutral9,
                                          .child =
                                              ui::make<ui::Column>({.children = std::move(body)}),
                                      })),
                          },
                  }),
      });
}

ui::WidgetPtr BrowsingHistoryPageState::buildList(ui::BuildContext& context) {
  const auto& colors = NMBColors::current(context);
  // The rows as they are now: the list builds them lazily, after this build has returned.
  auto rows = std::make_shared<const Rows>(rows_);
  const double thickness = Utils::separatorThickness(context);
  auto itemBuilder = [rows](ui::BuildContext&, int i) -> ui::WidgetPtr {
    if (i < 0 || static_cast<std::size_t>(i) >= rows->size()) return ui::make<ui::SizedBox>({});
    return buildBrowsingHistoryRow((*rows)[static_cast<std::size_t>(i)]);
  };
  // The line below row i; the last row gets none. The colour and thickness are copied in because
  // the list calls this after build has returned.
  auto separatorBuilder = [rows, thickness, separator = colors.separator](ui::BuildContext&,
                                                                          int i) -> ui::WidgetPtr {
    if (i < 0 || static_cast<std::size_t>(i) + 1 >= rows->size()) {
      return ui::make<ui::SizedBox>({});
    }
    // Below a day header the line is transparent but keeps its height, so the spacing between rows
    // stays even.
    const bool header =
        dynamic_cast<const HistoryTime*>((*rows)[static_cast<std::size_t>(i)].get()) != nullptr;
    return ui::make<ui::SizedBox>({
        .height = 0.5,
        .child = ui::make<ui::Padding>({
            .padding = ui::EdgeInsets::symmetric(15, 0),
            .child = ui::make<ui::Center>({.child = ui::make<ui::Container>({
                                               .color = header ? ui::Color(0x00000000) : separator,
                                               .height = thickness,
                                           })}),
        }),
    });
  };
  const auto alive = lifetime_.observer();
  return ui::make<ui::Scrollbar>(
      ui::make<refresh::RefreshView>(
          {
              .controller = controller_,
              .footer = std::make_shared<NMBRefreshFooter>(
                  refresh::IndicatorPosition::locator, true,
                  loadFailed_ ? std::function<void()>([this, alive] {
                    // The retry asks the controller for a load instead of calling loadNextPage, so
                    // that the footer takes part in it as in a load by scrolling.
                    if (alive.alive()) controller_->callLoad().ignore();
                  })
                              : std::function<void()>()),
              .onLoad =
                  [this, alive] {
                    if (alive.alive()) loadNextPage(nextStart_);
                    // Done at once, so this future does not mark the end of the load; finishLoad
                    // does that when the page or the error arrives.
                    return runtime::Future<void>::value();
                  },
              .child =
                  ui::make<ui::CustomScrollView>(
                      {
                          .controller = scrollController_,
                          .slivers =
                              {
                                  ui::make<CheckListView>(
                                      {
                                          .itemBuilder =
                                              itemBuilder,
                                          .itemCount = clampedCount(rows->size()),
                                          .selectedItems = selected_,
                                          .separatorBuilder = separatorBuilder,
                                          .selectMode = selectMode_,
                                          .didChangeSelectedItems =
                                              [this] { didChangeSelectedItems(); },
                                      }),
                                  ui::make<refresh::FooterLocator>(),
                              },
                      }),
          }));
}

ui::WidgetPtr BrowsingHistoryPageState::buildSelectPane(ui::BuildContext& context) {
  const auto& colors = NMBColors::current(context);
  // The bar grows by the bottom inset and pads by the same amount, which keeps its labels clear of
  // the screen's edge. With an inset of 34 it is 94 high with 49 below, leaving 30 for the row,
  // the same as 60 with 15 below and no inset.
  const double inset = ui::MediaQuery::of(context).viewPadding.bottom;
  // Opaque hit testing makes the whole half respond to taps, not just the label's text.
  auto half = [](std::function<void()> onTap, ui::WidgetPtr label) {
    return ui::make<ui::Expanded>(ui::make<ui::GestureDetector>({
        .onTap = std::move(onTap),
        .behavior = ui::HitTestBehavior::opaque,
        .child = ui::make<ui::Center>({.child = std::move(label)}),
    }));
  };
  return ui::make<ui::Container>(
      {
          .padding = ui::EdgeInsets::fromLTRB(15, 15, 15, 15 + inset),
          .color = colors.neutral8,
          .height = 60 + inset,
          .child =
              ui::make<ui::Row>(
                  {
                      .children =
                          {
                              half([this] { deleteAllAction(); },
                                   ui::make<ui::Text>(
                                       "全部清除",
                                       ui::TextArgs{.style = NMBTextStyles::p4(colors.redDeep)})),
                              ui::make<ui::Container>(
                                  {.color = colors.separator, .width = 1.0, .height = 12.0}),
                              half(
                                  [this] { deleteSelects(); },
                                  ui::make<ui::ValueListenableBuilder<int>>(
                                      {
                                          .valueListenable = selectedCount_,
                                          .builder = [green = colors.green](ui::BuildContext&, const int& count, const ui::WidgetPtr&)
                                              -> ui::WidgetPtr {
                                            // Ticking a row sets selectedCount_ without setState,
                                            // so only this label is rebuilt and the list is left
                                            // alone.
                                            return ui::make<ui::Text>(
                                                count < 1 ? std::string("清除")
                                                          : fmt::format("清除 {}", count),
                                                ui::TextArgs{.style = NMBTextStyles::p4(green)});
                                          },
                                      })),
                          },
                  }),
      });
}

}  // namespace app
