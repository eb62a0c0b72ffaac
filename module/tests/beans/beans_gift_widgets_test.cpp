// The gift description, message input, count-down and gadget sheet header.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "module/pages/beans/beans_gadget_shop_header_widget.hpp"
#include "module/pages/beans/down_count_widget.hpp"
#include "module/pages/beans/input_content_widget.hpp"
#include "module/pages/beans/shop_detail_desc_widget.hpp"
#include "module/testing/screen_problem_texts.hpp"
#include "module/tests/beans/beans_widget_fixture.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/text_input/text_field.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;

// The name doubles as the id, so two gifts with the same name are the same item by id; the price
// is the value of one piece, and 0 stands for a free gift.
BeansShopItem giftItem(std::string name, std::int64_t price, std::string description = "",
                       std::string picture = "bear.png") {
  BeansShopItem item;
  // Copied before the next line moves the name out; in the other order the id would be read from a
  // moved-from string.
  item.id = name;
  item.name = std::move(name);
  item.price = price;
  item.description = std::move(description);
  item.icon_url = "https://img.nimbo.test/beans/" + picture;
  return item;
}

// The image of a host icon.
ui::testing::Finder hostIcon(const std::string& name) {
  // The predicate holds its own copy of the name, so the finder can outlive the argument. The
  // quotes around the name make it match whole: "ic_done" does not match an icon whose name merely
  // starts that way.
  return find::byWidgetPredicate([name](const ui::Widget& w) {
    auto* image = dynamic_cast<const ui::Image*>(&w);
    return image && image->image->describe().find("\"" + name + "\"") != std::string::npos;
  });
}

// The chooser's coloured background, as the gift chooser lays it under its content.
ui::WidgetPtr onChooser(ui::WidgetPtr child) {
  return ui::make<ui::Container>({.color = ui::Color(0xFF93B0C9),
                                  .child = ui::make<ui::Column>({.children = {std::move(child)}})});
}

// Every test starts on a 375 x 812 screen and may set another size before it shows anything.
// Expiry texts are derived from the tester's virtual clock, so a count-down moves only when a test
// pumps time.
class BeansGiftWidgets : public testing::BeansWidgetTest {
 protected:
  BeansGiftWidgets() { m.tester.setLogicalSize({375, 812}); }

  // The UTC date-time text of the virtual clock's now plus `seconds`.
  std::string inSeconds(std::int64_t seconds) {
    using namespace std::chrono;
    // Fractions of a second are cut off first, since the text has whole seconds only. The moment
    // is then split into its day and the time since that midnight, so an offset may run past
    // midnight: 23:59:30 plus 61 seconds gives 00:00:31 of the next day.
    const auto at =
        floor<std::chrono::seconds>(m.tester.loop().now()) + std::chrono::seconds(seconds);
    const auto day = floor<days>(at);
    // The calendar type converts from system-clock days, so the loop clock's day count is wrapped
    // again as such. This holds only while the loop's clock counts from the Unix epoch.
    const year_month_day date(sys_days(day.time_since_epoch()));
    const hh_mm_ss time(at - day);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", int(date.year()),
                       unsigned(date.month()), unsigned(date.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count());
  }

  // Puts the test's one global key on the widget, replacing any key in the arguments. A second
  // call therefore updates the state already on screen instead of starting a new one, which is
  // what the tests of edited messages depend on.
  void showDesc(ShopDetailDescWidgetArgs args) {
    args.key = key;
    showInApp(onChooser(ui::make<ui::SizedBox>(
        {.height = 200, .child = ui::make<ShopDetailDescWidget>(std::move(args))})));
  }
  // Returns the first painted text that has the message label, cut to start at the space before
  // it. This drops the inline widget's placeholder in front: U+FFFC followed by " 附言：新年好" gives "
  // 附言：新年好". Without such a text the result is "(none)", which no expected line equals.
  std::string messageLine() {
    for (const auto& text : m.tester.paintedTexts()) {
      if (auto at = text.find(" 附言"); at != std::string::npos) return text.substr(at);
    }
    return "(none)";
  }

  std::shared_ptr<ui::GlobalKey<>> key = std::make_shared<ui::GlobalKey<>>();
};

TEST_F(BeansGiftWidgets, TheCountDownCrossesMinutesAndHoursAndStopsAtZero) {
  struct Case {
    const char* name;
    std::int64_t secondsAhead;       // none: an unreadable text
    std::vector<std::string> texts;  // now, then after each second
  };
  // Each list starts with the text of the first frame, so n texts take n - 1 seconds. 3723 seconds
  // is 1 x 3600 + 2 x 60 + 3, hence 01:02:03. The expired text stands twice at the end of "down to
  // zero" to show that it stays after another second.
  const std::vector<Case> cases = {
      {"minute boundary", 61, {"限时送出，00:01:01", "限时送出，00:01:00", "限时送出，00:00:59"}},
      {"hour boundary", 3601, {"限时送出，01:00:01", "限时送出，01:00:00", "限时送出，00:59:59"}},
      {"3723 seconds", 3723, {"限时送出，01:02:03", "限时送出，01:02:02"}},
      {"down to zero",
       2,
       {"限时送出，00:00:02", "限时送出，00:00:01", "限时礼物超时，已过期",
        "限时礼物超时，已过期"}},
      {"unreadable", -1, {"限时礼物超时，已过期", "限时礼物超时，已过期"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A negative offset selects a word that is no date; the widget must then show the expired text
    // at once. The moment is worked out anew for each case because the earlier cases have moved
    // the clock on.
    const std::string expireTime = c.secondsAhead < 0 ? "soon" : inSeconds(c.secondsAhead);
    show(ui::make<ui::Center>(
        {.child = std::make_shared<const DownCountWidget>(
             expireTime, std::nullopt, std::make_shared<ui::ValueKey<std::string>>(expireTime))}));
    // The texts of all frames go into one flat list, so a text too many or too few in a single
    // frame also fails the comparison.
    std::vector<std::string> seen = m.tester.paintedTexts();
    for (std::size_t i = 1; i < c.texts.size(); ++i) {
      m.tester.pump(runtime::seconds(1));
      const auto texts = m.tester.paintedTexts();
      seen.insert(seen.end(), texts.begin(), texts.end());
    }
    EXPECT_EQ(seen, c.texts);
  }
  // Once at zero it stops: no frame is asked for any more.
  show(ui::make<ui::Center>({.child = std::make_shared<const DownCountWidget>("2026-01-01")}));
  // A second passes first, so that a count-down still running would have had its chance to ask for
  // another frame.
  m.tester.pump(runtime::seconds(1));
  EXPECT_FALSE(m.tester.scheduler().hasScheduledFrame());
  // The same widget given a moment still ahead (another gadget selected) counts again.
  show(ui::make<ui::Center>({.child = std::make_shared<const DownCountWidget>(inSeconds(61))}));
  // Neither this widget nor the expired one before it has a key, so the stopped state itself
  // receives the new time. With a key, as in the cases above, a fresh state would be tested
  // instead.
  EXPECT_EQ(m.tester.paintedTexts(), std::vector<std::string>{"限时送出，00:01:01"});
  m.tester.pump(runtime::seconds(1));
  EXPECT_EQ(m.tester.paintedTexts(), std::vector<std::string>{"限时送出，00:01:00"});
}

TEST_F(BeansGiftWidgets, TheUnitValueGoesInlineForShortNamesOnly) {
  m.tester.setLogicalSize({800, 600});  // no line breaks of its own
  // An inline widget stands in its paragraph as U+FFFC.
  const std::string inlined = "\xEF\xBF\xBC";
  struct Case {
    const char* name;
    BeansShopItem item;
    bool showPrice;
    std::vector<std::string> texts;
  };
  // Four and five characters are the two sides of the limit. Up to four, the value is an inline
  // widget with a paragraph of its own, so the name ends in the placeholder and the value is
  // painted as a separate text; at five it is part of the name's paragraph, after a line break. A
  // price of 0 shows no value even when prices are on, and a price of 9 shows none when they are
  // off.
  const std::vector<Case> cases = {
      {"four characters",
       giftItem("抱抱小熊", 50),
       true,
       {"抱抱小熊" + inlined, "（单个价值50小栗）", inlined + " 附言：早日康复"}},
      {"five characters",
       giftItem("抱抱小熊猫", 50),
       true,
       {"抱抱小熊猫\n（单个价值50小栗）", inlined + " 附言：早日康复"}},
      {"free", giftItem("花", 0), true, {"花", inlined + " 附言：早日康复"}},
      {"price hidden",
       giftItem("花", 9, "一朵小花"),
       false,
       {"花", "一朵小花", inlined + " 附言：早日康复"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    showDesc({.defaultMsg = "早日康复", .showPrice = c.showPrice, .shopItem = c.item});
    EXPECT_EQ(m.tester.paintedTexts(), c.texts);
  }
  showDesc({.expireTime = inSeconds(5), .shopItem = giftItem("花", 0)});
  // Only the first text is compared: the count-down is painted ahead of the name and the message.
  EXPECT_EQ(m.tester.paintedTexts().front(), "限时送出，00:00:05");
}

TEST_F(BeansGiftWidgets, AnEditedMessageStaysUntilTheDefaultChanges) {
  showDesc({.defaultMsg = "生日快乐", .shopItem = giftItem("花", 1)});
  EXPECT_EQ(ShopDetailDescWidget::messageOf(*key), "生日快乐");
  m.tester.tap(find::textContaining("附言", true).first());
  m.tester.pumpAndSettle();
  // The field takes the keyboard 100 ms after the sheet comes up.
  EXPECT_TRUE(find::text("4/50").exists());
  // The 4 in the counter is the length of "生日快乐": the field opens with the current message in it,
  // and the new text replaces that.
  m.tester.enterText(find::byType<ui::TextField>(), "一起看电影");
  m.tester.pump();
  m.tester.tap(hostIcon("ic_done"));
  m.tester.pumpAndSettle();
  // The painted line and the message read through the key are checked separately, since a caller
  // takes the message from the state and not from the screen.
  EXPECT_EQ(messageLine(), " 附言：一起看电影");
  EXPECT_EQ(ShopDetailDescWidget::messageOf(*key), "一起看电影");

  // Another gift with the same default keeps the edit; another default replaces it.
  showDesc({.defaultMsg = "生日快乐", .shopItem = giftItem("小熊", 2)});
  EXPECT_EQ(messageLine(), " 附言：一起看电影");
  showDesc({.defaultMsg = "新年好", .shopItem = giftItem("小熊", 2)});
  EXPECT_EQ(messageLine(), " 附言：新年好");

  // Emptied and done: the empty message, not the default.
  m.tester.tap(find::textContaining("附言", true).first());
  m.tester.pumpAndSettle();
  m.tester.enterText(find::byType<ui::TextField>(), "");
  m.tester.pump();
  m.tester.tap(hostIcon("ic_done"));
  m.tester.pumpAndSettle();
  EXPECT_EQ(messageLine(), " 附言：");
  // An empty string is a message in its own right; it differs from the nullopt that is returned
  // once the state is gone.
  EXPECT_EQ(ShopDetailDescWidget::messageOf(*key), "");

  // Close leaves it as it was.
  m.tester.tap(find::textContaining("附言", true).first());
  m.tester.pumpAndSettle();
  m.tester.enterText(find::byType<ui::TextField>(), "不要");
  m.tester.tap(hostIcon("ic_close"));
  m.tester.pumpAndSettle();
  // The message before this edit was the empty one, so the line must be empty again, showing
  // neither "不要" nor the default "新年好".
  EXPECT_EQ(messageLine(), " 附言：");
  EXPECT_FALSE(find::byType<ui::TextField>().exists());

  // No state: no message.
  showInApp(ui::SizedBox::shrink());
  EXPECT_EQ(ShopDetailDescWidget::messageOf(*key), std::nullopt);
}

TEST_F(BeansGiftWidgets, TheInputCountsCharactersAndStopsAtFifty) {
  std::optional<std::string> done;
  showInApp(ui::make<ui::Builder>({.builder = [&](ui::BuildContext&) -> ui::WidgetPtr {
    return std::make_shared<const InputContentWidget>(
        std::nullopt, [&](const std::string& text) { done = text; });
  }}));
  // The reference stays good for the whole test because the tree is not replaced after this; the
  // cases below all type into this same field.
  const auto& field = m.tester.state<ui::TextFieldState>(find::byType<ui::TextField>());
  EXPECT_FALSE(field.effectiveFocusNode().hasFocus());
  // The clock stands still until this pump, so the check before it sees the field without focus
  // and the one after it sees the delay just over.
  m.tester.pump(runtime::milliseconds(100));
  EXPECT_TRUE(field.effectiveFocusNode().hasFocus());

  struct Case {
    std::string typed;
    std::string kept;
    const char* counter;
  };
  // These 18 bytes are several code points that show as one character, so they must count as 1,
  // and as 4 with "ab" and "c" around them.
  const std::string family =
      "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  // Each of these characters takes three bytes in UTF-8, 150 in all, so a limit counted in bytes
  // would cut the text far too early.
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += "栗";
  // The text one over the limit loses its last character and the counter stays at 50/50. The empty
  // text comes last to show that a full field counts down to 0 again.
  const std::vector<Case> cases = {
      {family, family, "1/50"}, {"ab" + family + "c", "ab" + family + "c", "4/50"},
      {fifty, fifty, "50/50"},  {fifty + "多", fifty, "50/50"},
      {"", "", "0/50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    m.tester.enterText(find::byType<ui::TextField>(), c.typed);
    m.tester.pump();
    EXPECT_EQ(field.effectiveController().text(), c.kept);
    EXPECT_TRUE(find::text(c.counter).exists());
  }
}

TEST_F(BeansGiftWidgets, TheGadgetHeaderShowsTheSendButtonOnlyWhenAllowed) {
  int sends = 0;
  show(onChooser(std::make_shared<const BeansGadgetShopHeaderWidget>(false, [&] { ++sends; })));
  EXPECT_EQ(m.tester.paintedTexts(), std::vector<std::string>{"我的背包"});
  const auto boxes = find::descendant(find::byType<ui::Row>(), find::byType<ui::SizedBox>());
  // Without the button the row still ends in a box 28 high, though only the title is painted.
  EXPECT_EQ(m.tester.getSize(boxes.last()).height, 28);
  show(onChooser(std::make_shared<const BeansGadgetShopHeaderWidget>(true, [&] { ++sends; })));
  EXPECT_EQ(m.tester.paintedTexts(), (std::vector<std::string>{"我的背包", "赠送友邻"}));
  m.tester.tap(find::text("赠送友邻"));
  m.tester.pumpAndSettle();
  EXPECT_EQ(sends, 1);
}

TEST_F(BeansGiftWidgets, ScreenshotsLightAndDark) {
  usePango();
  m.tester.setLogicalSize({375, 640});
  m.tester.setDevicePixelRatio(2);
  // Dark comes last, and its tree is still on screen after the loop, so the message sheet is
  // opened over the dark page.
  for (const auto brightness : {ui::Brightness::light, ui::Brightness::dark}) {
    const bool dark = brightness == ui::Brightness::dark;
    showInApp(ui::make<ui::Container>({
                  .color = ui::Color(0xFF93B0C9),
                  .child = ui::make<ui::Column>({.children = {
                      std::make_shared<const BeansGadgetShopHeaderWidget>(true, [] {}),
                      ui::make<ui::SizedBox>({
                          .height = 190,
                          .child = ui::make<ShopDetailDescWidget>({
                              .expireTime = "2026-01-01T05:04:03Z",
                              .defaultMsg = "祝你生日快乐，天天开心！",
                              .showPrice = true,
                              .shopItem = giftItem("抱抱熊", 120, "软软的小熊，送给重要的人"),
                          }),
                      }),
                      ui::make<ui::SizedBox>({
                          .height = 190,
                          .child = ui::make<ShopDetailDescWidget>({
                              .defaultMsg = "一起去看电影吧",
                              .showPrice = true,
                              .shopItem = giftItem("双人观影券", 30, "", "ticket.png"),
                          }),
                      }),
                      std::make_shared<const BeansGadgetShopHeaderWidget>(false, [] {}),
                      ui::make<ui::Padding>({
                          .padding = ui::EdgeInsets::all(15),
                          .child = std::make_shared<const DownCountWidget>("2025-12-31"),
                      }),
                  }}),
              }),
              brightness);
    m.tester.pumpAndSettle();
    m.tester.screenshot(dark ? "beans_gift_widgets_dark.png" : "beans_gift_widgets_light.png");
    EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
  }
  // The message sheet over it.
  m.tester.tap(find::textContaining("一起去看电影吧", true).first());
  // The sheet has to be up before the next line, which needs its text field to exist.
  m.tester.pumpAndSettle();
  m.tester.enterText(find::byType<ui::TextField>(), "周末一起看电影🎬");
  m.tester.pumpAndSettle();
  m.tester.screenshot("beans_gift_message_sheet.png");
  EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
}

}  // namespace
}  // namespace app
