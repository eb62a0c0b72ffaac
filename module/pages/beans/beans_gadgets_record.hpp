#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "module/models/beans/beans_gadget_records.hpp"
#include "module/pages/beans/beans_list_paging.hpp"
#include "module/widgets/tab/text_tab.hpp"
#include "platform/refresh/refresh_controller.hpp"
#include "platform/runtime/future.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The history of the user's gadgets ("明细"), 20 records at a time under a pinned bar of three
// tabs: all, received and used. A record with a link opens it through the host.
class BeansGadgetsRecordPage : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
  // The tabs and the "action" each sends.
  static const std::vector<TabData>& tabs();
};

namespace beans_gadgets_record {

struct BottomTabArgs {
  ui::KeyPtr key = {};
  int selectIndex = 0;
  std::function<void(int)> onTabChanged = {};
  std::int64_t total = 0;
};

// The records page's pinned bar: the number of records and the tabs.
class BottomTab : public ui::WidgetWith<ui::StatelessWidget, BottomTabArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace beans_gadgets_record

class BeansGadgetsRecordPageState : public ui::State<BeansGadgetsRecordPage> {
 public:
  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  // What the page holds, for tests.
  bool empty() const { return empty_; }
  int tab() const { return tab_; }
  std::int64_t start() const { return start_; }
  std::int64_t total() const { return total_; }
  bool hasMore() const { return hasMore_; }
  const refresh::RefreshController& refreshController() const { return *refreshController_; }
  const std::vector<Record>& records() const { return *records_; }

  // The parts of a record's row.
  static ui::WidgetPtr getTitle(ui::BuildContext& context, const Record& record);
  static ui::WidgetPtr getDesc(ui::BuildContext& context, const Record& record);

 private:
  // fromFooter: the footer asked for it (the footer's load ends with it), else a refresh or the
  // first load.
  runtime::Future<void> loadNextPage(std::int64_t offset, bool fromFooter = false);
  void handleResult(const runtime::Json& reply, std::int64_t offset, const std::string& value,
                    bool fromFooter);
  void applyPage(const BeansGadgetRecords& page, std::int64_t offset);
  // Ends a load that was not applied; the list on screen stays as it was.
  void rejected(bool fromFooter);
  runtime::Future<void> tabChanged(int index);
  const std::string& getCurrentSelectType() const;

  ui::WidgetPtr buildAppBar(ui::BuildContext& context);
  ui::WidgetPtr buildBeansPage(ui::BuildContext& context);
  ui::WidgetPtr buildEmpty(ui::BuildContext& context);
  ui::WidgetPtr buildList(ui::BuildContext& context);
  ui::WidgetPtr makeHeader();

  bool empty_ = false;
  int tab_ = 0;
  // Replaced, never changed in place: the lazily built rows read the list they were given.
  std::shared_ptr<const std::vector<Record>> records_ =
      std::make_shared<const std::vector<Record>>();
  std::int64_t start_ = 0;
  std::int64_t total_ = 0;
  bool hasMore_ = false;
  beans_list::ShownList shown_;
  std::shared_ptr<refresh::RefreshController> refreshController_;
  std::shared_ptr<ui::ScrollController> scrollController_;
};

}  // namespace app
