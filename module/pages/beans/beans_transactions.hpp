#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "module/models/beans/beans_transactions.hpp"
#include "module/pages/beans/beans_list_paging.hpp"
#include "module/widgets/tab/text_tab.hpp"
#include "platform/refresh/refresh_controller.hpp"
#include "platform/runtime/future.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The user's beans ledger, income and spending, 20 entries at a time under a pinned bar of three
// kind tabs. Nothing loads until the host has said whether beans are enabled and what the
// converted count is; users without beans see a notice. The title opens the help page in a
// dialog of the host.
class BeansTransPage : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
  // The tabs and the "type" each sends.
  static const std::vector<TabData>& tabs();
};

namespace beans_trans {

struct BottomTabArgs {
  ui::KeyPtr key = {};
  int selectIndex = 0;
  std::function<void(int)> onTabChanged = {};
  std::int64_t total = 0;
};

// The ledger's pinned bar: the number of entries and the kind tabs.
class BottomTab : public ui::WidgetWith<ui::StatelessWidget, BottomTabArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace beans_trans

class BeansTransPageState : public ui::State<BeansTransPage> {
 public:
  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  // What the page holds, for tests.
  std::optional<bool> beansEnabled() const { return beansEnabled_; }
  bool empty() const { return empty_; }
  int tab() const { return tab_; }
  std::int64_t start() const { return start_; }
  std::int64_t total() const { return total_; }
  bool hasMore() const { return hasMore_; }
  const refresh::RefreshController& refreshController() const { return *refreshController_; }
  std::int64_t convertedCount() const { return convertedCount_; }
  const std::vector<BeansTransaction>& entries() const { return *entries_; }

 private:
  runtime::Future<void> askHost();
  // fromFooter: the footer asked for it (the footer's load ends with it), else a refresh or the
  // first load.
  runtime::Future<void> loadNextPage(std::int64_t offset, bool fromFooter = false);
  void handleResult(const runtime::Json& reply, std::int64_t offset, const std::string& value,
                    bool fromFooter);
  void applyPage(const BeansTransactions& page, std::int64_t offset);
  // Ends a load that was not applied; the list on screen stays as it was.
  void rejected(bool fromFooter);
  runtime::Future<void> tabChanged(int index);
  const std::string& getCurrentSelectType() const;
  void openHelp();

  ui::WidgetPtr buildAppBar(ui::BuildContext& context);
  ui::WidgetPtr buildBeansPage(ui::BuildContext& context);
  ui::WidgetPtr buildEmpty(ui::BuildContext& context);
  ui::WidgetPtr buildNonBeanUsers(ui::BuildContext& context);
  ui::WidgetPtr buildList(ui::BuildContext& context);
  ui::WidgetPtr makeHeader();

  std::optional<bool> beansEnabled_;
  bool empty_ = false;
  int tab_ = 0;
  std::int64_t convertedCount_ = 0;
  std::int64_t lastReportedCount_ = 0;
  // Replaced, never changed in place: the lazily built rows read the list they were given.
  std::shared_ptr<const std::vector<BeansTransaction>> entries_ =
      std::make_shared<const std::vector<BeansTransaction>>();
  std::int64_t start_ = 0;
  std::int64_t total_ = 0;
  bool hasMore_ = false;
  beans_list::ShownList shown_;
  std::shared_ptr<refresh::RefreshController> refreshController_;
  std::shared_ptr<ui::ScrollController> scrollController_;
};

}  // namespace app
