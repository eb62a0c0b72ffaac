// The funding centre against the scriptable host: its rows and their actions, the menu's
// posts, the reload on "createFundingSuccess" and the toasts of replies after it closed.
#include <gtest/gtest.h>

#include "module/services/image_loader.hpp"
#include "module/tests/group/funding/funding_test_support.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app::funding_testing {
namespace {

// Opens the centre on scripted replies and drives it as a user would, checking requests, toasts,
// routes and the rows on screen. The item() and items() helpers write the JSON the host answers
// with, and openCenter() scripts the list before it opens the page. A reply has to be registered
// before the tap or event that asks for it. Tests that compare requests clear the recorded calls
// first, so the list load on opening does not count.
const std::string kItems = kApi + "/items";

// Returns encoded text, so a row can be spliced into a list or into an "item" reply. The title is
// made from the id, which lets a test tap a card by name: id "d" gives "功能d".
std::string item(const std::string& id, const std::string& type, int status,
                 std::optional<bool> autoFunding, std::optional<bool> canClose,
                 const std::string& statusText = "状态") {
  runtime::Json json{{"id", id},
                     {"title", "功能" + id},
                     {"status", status},
                     {"feature_type", type},
                     {"status_text", statusText}};
  // Tests presence, not value: false is still written, and only an empty optional leaves the key
  // out.
  if (autoFunding) json["auto_funding"] = *autoFunding;
  if (canClose) json["can_close"] = *canClose;
  return runtime::json::encode(json);
}

std::string items(const std::vector<std::string>& rows) {
  std::string out = R"({"items": [)";
  // The comma goes before each row except the first, so two rows give "a,b" and an empty list
  // gives valid JSON with an empty array.
  for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "," : "") + rows[i];
  return out + "]}";
}

// The row menu's icon.
ui::testing::Finder moreIcons() {
  return find::byWidgetPredicate([](const ui::Widget& w) {
    // The predicate is run on widgets of many kinds, so a failed cast is the normal case: a null
    // image gives a null icon, and that gives no match.
    const auto* image = dynamic_cast<const ui::Image*>(&w);
    const auto* icon = image ? dynamic_cast<const NMBLocalImage*>(image->image.get()) : nullptr;
    return icon && icon->imageName == "ic_more_s";
  });
}

class FundingCenterPageTest : public FundingPageTest {
 protected:
  void openCenter(const std::vector<std::string>& rows) {
    // The reply comes first because the page asks for its list as it opens.
    reply("GET", kItems, dataReply(items(rows)));
    open(centerUrl());
  }
  // Lists the menu rows found on screen in the fixed order of this loop, so the result says which
  // are offered and not how they are arranged.
  std::vector<std::string> menuRows() {
    std::vector<std::string> out;
    for (const char* row : {"不再自动开启下一期共建", "取消本次小组共建"}) {
      if (find::text(row).exists()) out.push_back(row);
    }
    return out;
  }
};

TEST_F(FundingCenterPageTest, RowActionsFollowAutoFundingStatusAndCanClose) {
  openCenter(
      {item("a", "custom_like_text", 3, false, false), item("b", "custom_bg_image", 3, true, false),
       item("c", "group_birthday", 1, true, true), item("d", "other", 1, std::nullopt, false)});
  // Rows a and b share status 3, but b renews by itself, so the open button appears for a alone.
  EXPECT_EQ(find::text("开启共建通道").count(), 1u);
  // The open button and the card both open the detail page inside the module.
  tapText("开启共建通道");
  EXPECT_EQ(m.routes().back(), "/feature_funding uri=" + detailUrl("custom_like_text"));
  closeTop();
  tapText("功能d");
  EXPECT_EQ(m.routes().back(), "/feature_funding uri=" + detailUrl("other"));
  closeTop();

  const auto more = moreIcons();
  // Only b and c have a menu, as a and d have neither renewal to stop nor a funding to close. This
  // is an assertion that stops the test because at(1) below needs the second icon.
  ASSERT_EQ(more.count(), 2u);
  m.tester.tap(more.at(0));
  m.tester.pumpAndSettle();
  // Row b renews but cannot be closed, so one entry is offered; row c below allows both.
  EXPECT_EQ(menuRows(), (std::vector<std::string>{"不再自动开启下一期共建"}));
  tapText("取消");
  m.tester.tap(more.at(1));
  m.tester.pumpAndSettle();
  EXPECT_EQ(menuRows(), (std::vector<std::string>{"不再自动开启下一期共建", "取消本次小组共建"}));
}

TEST_F(FundingCenterPageTest, TheMenuStopsRenewalOrClosesAndReplacesTheRowById) {
  openCenter({item("b", "custom_bg_image", 1, true, true, "自动续期中")});
  reply(
      "POST", kApi + "/custom_bg_image/set_auto_funding",
      dataReply(R"({"item": )" + item("b", "custom_bg_image", 1, false, true, "已停止续期") + "}"));
  reply("POST", kApi + "/custom_bg_image/close",
        dataReply(R"({"item": )" + item("b", "custom_bg_image", 4, false, false, "已取消") + "}"));
  m.tester.tap(moreIcons());
  m.tester.pumpAndSettle();
  // Drops the list load, so the comparison below also proves that the row changes without a
  // reload.
  m.host.clearCalls();
  tapText("不再自动开启下一期共建");
  // The switch is sent as the number 0 rather than as false.
  EXPECT_EQ(requests(),
            (std::vector<std::string>{"POST " + kApi +
                                      "/custom_bg_image/set_auto_funding {auto_funding: 0}"}));
  EXPECT_EQ(toasts(), (std::vector<std::string>{"已取消自动续期功能"}));
  // This text exists in the reply alone, so the row was rebuilt from the returned item.
  EXPECT_TRUE(find::text("已停止续期").exists());
  // Now only closing is offered.
  m.tester.tap(moreIcons());
  m.tester.pumpAndSettle();
  m.host.clearCalls();
  tapText("取消本次小组共建");
  EXPECT_EQ(requests(), (std::vector<std::string>{"POST " + kApi + "/custom_bg_image/close null"}));
  EXPECT_TRUE(find::text("已取消").exists());
  // Status 4 without renewal offers the open button again, just as status 3 does in the earlier
  // test.
  EXPECT_EQ(find::text("开启共建通道").count(), 1u);
}

TEST_F(FundingCenterPageTest, AnUpdatedItemOfAnotherIdChangesNothingAndErrorsToast) {
  openCenter({item("b", "custom_bg_image", 1, true, true, "原状态")});
  // The returned id "zz" matches no row, so the reply must neither replace row b nor add another.
  reply("POST", kApi + "/custom_bg_image/close",
        dataReply(R"({"item": )" + item("zz", "custom_bg_image", 4, false, false, "别的") + "}"));
  reply("POST", kApi + "/custom_bg_image/set_auto_funding", errorReply("操作失败"));
  const auto more = moreIcons();
  m.tester.tap(more);
  m.tester.pumpAndSettle();
  tapText("取消本次小组共建");
  EXPECT_TRUE(find::text("原状态").exists());
  m.tester.tap(more);
  m.tester.pumpAndSettle();
  tapText("不再自动开启下一期共建");
  // One toast after two posts: the close with the unmatched item raised none.
  EXPECT_EQ(toasts(), (std::vector<std::string>{"操作失败"}));
  EXPECT_TRUE(find::text("原状态").exists());
}

TEST_F(FundingCenterPageTest, CreateFundingSuccessOfThisGroupReloadsTheList) {
  openCenter({item("a", "custom_like_text", 3, false, false, "旧的")});
  m.host.clearCalls();
  // An event for group 41 arrives at the page of group 42, and the empty request list shows that
  // it is ignored.
  bus().sendEvent("createFundingSuccess", runtime::Json{{"group_id", "41"}});
  settle();
  EXPECT_TRUE(requests().empty());
  // Answers the same address with a different row, so the texts below tell the reload from the
  // first load.
  reply("GET", kItems, dataReply(items({item("a", "custom_like_text", 1, false, true, "新的")})));
  bus().sendEvent("createFundingSuccess", runtime::Json{{"group_id", "42"}});
  settle();
  EXPECT_EQ(requests(), (std::vector<std::string>{"GET " + kItems + " null"}));
  EXPECT_TRUE(find::text("新的").exists());
  EXPECT_FALSE(find::text("旧的").exists());
}

TEST_F(FundingCenterPageTest, AfterClosingRepliesStillToastButTheListenerIsGone) {
  openCenter({item("b", "custom_bg_image", 1, true, true)});
  // The updated row comes after the page closed: it must not reach the page's gone state.
  reply("POST", kApi + "/custom_bg_image/set_auto_funding",
        dataReply(R"({"item": )" + item("b", "custom_bg_image", 1, false, true) + "}"));
  const auto more = moreIcons();
  m.tester.tap(more);
  m.tester.pumpAndSettle();
  // Holding begins after the page has loaded and its menu is open, so the post is the one request
  // kept back.
  m.host.hold("doRequest");
  tapText("不再自动开启下一期共建");
  ASSERT_EQ(m.host.heldCount(), 1u);
  closeTop();
  // The page must give up its listener when it closes, not when the late reply arrives, so this is
  // checked before the release.
  EXPECT_EQ(bus().ownerCount("createFundingSuccess"), 0u);
  m.host.release(0);
  settle();
  // The toast does not depend on the page, so it still appears once the reply is let through.
  EXPECT_EQ(toasts(), (std::vector<std::string>{"已取消自动续期功能"}));
}

TEST_F(FundingCenterPageTest, AListErrorToastsItsLocalizedMessage) {
  reply("GET", kItems, errorReply("列表加载失败"));
  open(centerUrl());
  EXPECT_EQ(toasts(), (std::vector<std::string>{"列表加载失败"}));
  EXPECT_FALSE(find::text("开启共建通道").exists());
}

TEST_F(FundingCenterPageTest, TheTitleOpensTheExplanation) {
  openCenter({});
  tapText("小组共建中心");
  EXPECT_TRUE(find::textContaining("什么是建设卡？", true).exists());
  tapText("确定");
  EXPECT_FALSE(find::textContaining("什么是建设卡？", true).exists());
}

TEST_F(FundingCenterPageTest, AnotherGroupsCentreUsesItsOwnId) {
  openCenter({item("a", "custom_like_text", 3, false, false)});
  closeTop();
  // The address is spelled out because kItems belongs to the default group. Scripting it
  // separately means that a page asking for the wrong id would not get row x.
  reply("GET", std::string(settings::kApiBaseUrl) + "/group/43/feature_funding/items",
        dataReply(items({item("x", "custom_bg_image", 3, false, false)})));
  push(centerUrl("43"));
  EXPECT_TRUE(find::text("功能x").exists());
  tapText("开启共建通道");
  EXPECT_EQ(m.routes().back(), "/feature_funding uri=" + detailUrl("custom_bg_image", "43"));
}

}  // namespace
}  // namespace app::funding_testing

namespace app::funding_testing {
namespace {

// A centre of many features builds only the rows near the screen; the last row is built once
// scrolled to.
TEST_F(FundingCenterPageTest, ALongListBuildsTheRowsNearTheScreenOnly) {
  std::vector<std::string> rows;
  for (int i = 0; i < 2000; ++i) {
    rows.push_back(item("i" + std::to_string(i), "custom_bg_image", 1, false, false,
                        "状态" + std::to_string(i)));
  }
  openCenter(rows);
  EXPECT_TRUE(find::text("状态0").exists());
  EXPECT_FALSE(find::text("状态1999").exists());
  // Status texts are numbered per row, so counting those with this prefix counts the rows built.
  const auto statusTexts = find::byWidgetPredicate([](const ui::Widget& w) {
    const auto* text = dynamic_cast<const ui::Text*>(&w);
    return text && text->data && text->data->starts_with("状态");
  });
  EXPECT_LT(statusTexts.count(), 40u) << "only the rows near the screen are built";
  scrollToEnd();
  EXPECT_TRUE(find::text("状态1999").exists());
  // Row 0 is gone again, so rows that scroll far away are released and the number built stays
  // small.
  EXPECT_FALSE(find::text("状态0").exists());
}

}  // namespace
}  // namespace app::funding_testing
