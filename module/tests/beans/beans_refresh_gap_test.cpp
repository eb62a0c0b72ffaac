// The beans ledger and the gadget records keep their tabs pinned while the list is pulled down:
// the refresh mark shows in the gap the pull opens below the tabs, not hidden behind them.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "config/build_settings.hpp"
#include "module/pages/beans/beans_gadgets_record.hpp"
#include "module/pages/beans/beans_transactions.hpp"
#include "module/tests/beans/beans_widget_fixture.hpp"
#include "module/widgets/refresh/refresh_loading.hpp"
#include "platform/runtime/json.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace beans_refresh_gap_test {

namespace find = ui::testing::find;
using channels::Value;
using host::HostReply;

const std::string kHost(settings::kAppUrlHost);

std::string ledgerReply() {
  std::string rows;
  for (int i = 0; i < 20; ++i) {
    rows += fmt::format(R"({}{{"id":"e{}","text":"entry {}","type":1,"amount":{},)"
                        R"("create_time":"2026-01-01 04:00:00"}})",
                        i ? "," : "", i, i, i + 1);
  }
  return fmt::format(R"({{"beans_count":1,"converted_beans_count":10,"count":20,"start":0,)"
                     R"("total":40,"transactions":[{}],"type":0}})",
                     rows);
}

std::string recordsReply() {
  std::string rows;
  for (int i = 0; i < 20; ++i) {
    rows +=
        fmt::format(R"({}{{"id":"r{}","title":"record {}","type_name":"收到",)"
                    R"("create_time":"2026-01-01 04:00:00",)"
                    R"("gadget":{{"id":"g","picture_url":"https://img.nimbo.test/b/bear.png"}}}})",
                    i ? "," : "", i, i);
  }
  return fmt::format(R"({{"start":0,"total":40,"items":[{}],"count":20}})", rows);
}

// A rich text by its plain text (a record's title and type name are spans).
ui::testing::Finder richText(const std::string& text) {
  return find::byWidgetPredicate([text](const ui::Widget& w) {
    const auto* rich = dynamic_cast<const ui::RichText*>(&w);
    return rich && rich->text && rich->text->toPlainText() == text;
  });
}

class BeansRefreshGapTest : public testing::BeansWidgetTest {
 protected:
  BeansRefreshGapTest() {
    m.tester.setLogicalSize({390, 844});
    m.host.replyValue("beans.getUserBeansEnable", Value(true));
    m.host.replyValue("beans.getUserConvertedBeansCount", Value(std::int64_t{10}));
    m.host.respond("doRequest", [](const channels::MethodCall& call) {
      const bool ledger = call.arguments["params"].asMap().contains(std::string_view("type"));
      return HostReply::success(Value::map({{"data", ledger ? ledgerReply() : recordsReply()}}));
    });
  }
  void expectMarkInTheGap(const std::string& path, const ui::testing::Finder& tabs,
                          const ui::testing::Finder& firstRow);
};

// Opens the page, pulls its list down and holds it: the mark is in the gap below the tabs.
void BeansRefreshGapTest::expectMarkInTheGap(const std::string& path,
                                             const ui::testing::Finder& tabsFinder,
                                             const ui::testing::Finder& firstRow) {
  m.start("tavlin://" + kHost + path);
  m.tester.flush();
  m.tester.pumpAndSettle();
  const ui::Rect tabsAtRest = m.tester.getRect(tabsFinder);
  // How far the first row's text sits below the top of the list.
  const double inset = m.tester.getRect(firstRow).top - tabsAtRest.bottom;
  ui::testing::TestGesture g = m.tester.startGesture({200, 400});
  for (int i = 0; i < 8; ++i) {
    g.moveBy({0, 30});
    m.pump(runtime::milliseconds(16));
  }
  const ui::Rect tabs = m.tester.getRect(tabsFinder);
  const double listTop = m.tester.getRect(firstRow).top - inset;
  EXPECT_EQ(tabs, tabsAtRest) << "the tabs stay pinned";
  ASSERT_GT(listTop - tabs.bottom, 30) << "the pull opens a gap below the tabs";
  const ui::Rect mark = m.tester.getRect(find::byType<RefreshLoading>());
  EXPECT_GE(mark.top, tabs.bottom) << "the mark is below the tabs, not behind them";
  EXPECT_NEAR(mark.bottom, listTop, 0.5) << "it rides just above the list";
  g.up();
  m.tester.pumpAndSettle();
  EXPECT_EQ(m.tester.getRect(firstRow).top - inset, tabsAtRest.bottom);
}

TEST_F(BeansRefreshGapTest, LedgerPullMarkShowsInTheGapBelowThePinnedTabs) {
  expectMarkInTheGap("/mine/beans/transactions", find::byType<beans_trans::BottomTab>(),
                     find::text("entry 0"));
}

TEST_F(BeansRefreshGapTest, RecordsPullMarkShowsInTheGapBelowThePinnedTabs) {
  expectMarkInTheGap("/mine/beans/gadgets_record", find::byType<beans_gadgets_record::BottomTab>(),
                     richText("record 0 "));
}

}  // namespace beans_refresh_gap_test
}  // namespace app
