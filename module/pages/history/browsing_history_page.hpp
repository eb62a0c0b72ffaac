#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "module/models/basic_content.hpp"
#include "module/pages/history/nmb_browsing_history_manager.hpp"
#include "module/widgets/check_list/check_list_selection.hpp"
#include "platform/refresh/refresh_controller.hpp"
#include "platform/runtime/lifetime_flag.hpp"
#include "platform/ui/foundation/value_notifier.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The user's browsing history, which the host keeps: 20 entries at a time under day headers,
// more loaded at the end of the list; a selection mode deletes chosen entries, or everything
// after a confirmation. A tap on an entry opens it through the host.
class BrowsingHistoryPage : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

class BrowsingHistoryPageState : public ui::State<BrowsingHistoryPage> {
 public:
  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  // What the page holds, for tests.
  std::int64_t total() const { return total_; }
  std::int64_t nextStart() const { return nextStart_; }
  bool hasMore() const { return hasMore_; }
  bool loading() const { return loading_; }
  bool loadFailed() const { return loadFailed_; }
  bool selectMode() const { return selectMode_; }
  const std::vector<std::shared_ptr<const BasicContent>>& rows() const { return rows_; }

 private:
  void loadNextPage(std::int64_t start);
  void applyPage(std::int64_t start, HistoryArray page);
  void didChangeSelectedItems();
  void toggleSelectMode();
  void deleteSelects();
  void deleteAllAction();
  void deleteAllHistory();
  // Deletes and loads exclude each other: a delete moves the host's offsets under a running load.
  bool busy() const { return loading_ || deleting_; }
  void finishDelete();
  // After a page or a delete: loads the next page when the end of the list is in the footer's
  // reach, as a scroll there would.
  void loadIfEndInReach();
  // Runs a delete the user confirmed while a load or another delete ran; answers whether one ran.
  bool runPendingDelete();
  void clearSelection();

  ui::WidgetPtr buildList(ui::BuildContext& context);
  ui::WidgetPtr buildSelectPane(ui::BuildContext& context);

  std::int64_t total_ = 0;
  std::vector<std::shared_ptr<const BasicContent>> rows_;
  bool loading_ = false;
  bool hasMore_ = true;
  std::int64_t nextStart_ = 0;
  bool deleting_ = false;
  // A load the footer asked for while a delete ran; it runs when the delete is done.
  bool loadAfterDelete_ = false;
  enum class PendingDelete { none, selected, all };
  PendingDelete pendingDelete_ = PendingDelete::none;
  // The last load failed: the footer shows it and a tap on it loads again.
  bool loadFailed_ = false;
  std::shared_ptr<refresh::RefreshController> controller_;
  std::shared_ptr<ui::ScrollController> scrollController_;
  NMBBrowsingHistoryManager manager_;
  std::shared_ptr<CheckListSelection> selected_ = std::make_shared<CheckListSelection>();
  bool selectMode_ = false;
  std::shared_ptr<ui::ValueNotifier<int>> selectedCount_ =
      std::make_shared<ui::ValueNotifier<int>>(0);
  // Host replies that arrive after the page is gone change nothing.
  runtime::LifetimeFlag lifetime_;
};

}  // namespace app
